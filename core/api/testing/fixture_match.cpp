/*
 * Compares a dispatcher answer with a fixture case. check_case picks the mode from the case's
 * members. An expected error needs an exact match of the answer's error member; otherwise value,
 * valueIncludes and the key lists are checked in turn, and the first failure is described. same
 * walks both JSON trees recursively, compares numbers within the tolerance, and builds a path such
 * as value.items[2] that names where the trees part.
 */
#include "api/testing/fixture_match.h"

#include <cmath>

namespace studio::testing {
namespace {

// path enters as the location of want and got. On failure it is extended to the first differing
// member, which check_case reports.
bool same(const Json& want, const Json& got, double tol, bool subset, std::string& path) {
  if (want.is_number() && got.is_number()) {
    // Numbers compare as doubles, so 1 and 1.0 match, and so do 0.1+0.2 and 0.3 at the default
    // tolerance of 1e-9.
    return std::fabs(want.get<double>() - got.get<double>()) <= tol;
  }
  if (want.is_object() && got.is_object()) {
    // The size check and the key-order check below apply only to exact matching. In subset mode,
    // got may have extra members.
    if (!subset && want.size() != got.size()) return false;
    for (auto it = want.begin(); it != want.end(); ++it) {
      const Json* g = member(got, it.key());
      if (g == nullptr) {
        path += "." + it.key() + " (missing)";
        return false;
      }
      std::string sub = path + "." + it.key();
      if (!same(it.value(), *g, tol, subset, sub)) {
        path = sub;
        return false;
      }
    }
    if (!subset) {
      // Key order is part of the record format.
      auto w = want.begin();
      for (auto g = got.begin(); g != got.end(); ++g, ++w) {
        if (w.key() != g.key()) {
          path += " (key order: " + g.key() + " where " + w.key() + " expected)";
          return false;
        }
      }
    }
    return true;
  }
  if (want.is_array() && got.is_array()) {
    // Arrays need equal length even in subset mode; subset relaxes only the objects inside them.
    if (want.size() != got.size()) return false;
    for (size_t i = 0; i < want.size(); ++i) {
      std::string sub = path + "[" + std::to_string(i) + "]";
      if (!same(want[i], got[i], tol, subset, sub)) {
        path = sub;
        return false;
      }
    }
    return true;
  }
  // Everything else, including mixed kinds such as a number against a string, falls back to JSON
  // equality.
  return want == got;
}

}  // namespace

std::string check_case(const Json& c, const Json& answer) {
  const double tol = number_or(c, "tolerance", 1e-9);
  const bool ok = bool_or(answer, "ok", false);
  if (const Json* err = member(c, "error")) {
    if (ok) return "expected error " + err->dump() + ", got value " + answer.dump();
    if (answer["error"] != *err) return "expected error " + err->dump() + ", got " + answer["error"].dump();
    return {};
  }
  if (!ok) return "unexpected error " + answer.dump();
  const Json& value = answer["value"];
  std::string path = "value";
  if (const Json* want = member(c, "value"); want && !same(*want, value, tol, false, path)) {
    return "mismatch at " + path + ": got " + value.dump();
  }
  // value and valueIncludes may both be given, so each check starts its path at "value".
  path = "value";
  if (const Json* want = member(c, "valueIncludes"); want && !same(*want, value, tol, true, path)) {
    return "mismatch at " + path + ": got " + value.dump();
  }
  // The key lists check top-level members of the value only.
  for (const auto& key : array_or_empty(c, "valueHasKeys")) {
    if (member(value, key.get<std::string>()) == nullptr) return "missing key " + key.dump();
  }
  for (const auto& key : array_or_empty(c, "valueLacksKeys")) {
    if (member(value, key.get<std::string>()) != nullptr) return "unexpected key " + key.dump();
  }
  return {};
}

}  // namespace studio::testing
