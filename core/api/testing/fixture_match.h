// Matching of dispatcher answers against fixture expectations. The same rules
// are implemented for the WebAssembly runner (core/tests/wasm/fixtureMatch.mjs).
//   value          deep equality (numbers within `tolerance`, default 1e-9)
//   valueIncludes  objects: every listed key matches recursively; arrays and
//                  scalars: deep equality
//   valueHasKeys / valueLacksKeys   top-level keys present / absent
//   error          the exact error text
#pragma once

#include "api/json.h"

#include <string>

namespace studio::testing {

// Empty when the answer satisfies the case, else a description of the mismatch.
std::string check_case(const Json& test_case, const Json& answer);

}  // namespace studio::testing
