// The answer of a studio operation across the core boundary: {ok, error?,
// …the operation's own fields, version}. Failures are values, not dispatcher
// errors, so the UI can show their text.
#pragma once

#include "api/json.h"
#include "api/result.h"

#include <cstdint>

namespace studio {

template <class T>
Json op_answer(const Result<T>& result, uint64_t version, const Json& fields = Json::object()) {
  Json out = Json::object();
  out["ok"] = result.ok();
  if (!result) out["error"] = result.error().message;
  for (auto it = fields.begin(); it != fields.end(); ++it) out[it.key()] = it.value();
  out["version"] = version;
  return out;
}

// An operation whose value is its own fields.
inline Json op_answer(const Result<Json>& result, uint64_t version) {
  return op_answer(result, version, result ? *result : Json::object());
}

}  // namespace studio
