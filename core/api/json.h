// JSON type used throughout the studio core, and small non-throwing readers.
//
// The core is built without exceptions (it also ships as WebAssembly), so every
// read of outside data goes through these helpers: a missing or wrong-typed
// value yields the caller's fallback instead of aborting.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace studio {

// Insertion-ordered: key order is part of several formats (node weights,
// serialised records), so the core never reorders keys it was given.
using Json = nlohmann::ordered_json;

// Deepest array/object nesting the core accepts. Deeper documents are
// refused before parsing: reading, copying and writing them recurses, and the
// WebAssembly stack would overflow long before memory runs out.
inline constexpr int kMaxJsonDepth = 512;

// True when brackets outside strings nest deeper than `limit`.
bool json_nesting_exceeds(std::string_view text, int limit = kMaxJsonDepth);

// Parses text; a syntax error or nesting deeper than kMaxJsonDepth gives
// std::nullopt.
std::optional<Json> parse_json(std::string_view text);

// Returns the member `key` of `obj` when obj is an object holding it, else null.
const Json* member(const Json& obj, std::string_view key);

std::string string_or(const Json& obj, std::string_view key, std::string_view fallback = "");
std::optional<std::string> optional_string(const Json& obj, std::string_view key);
double number_or(const Json& obj, std::string_view key, double fallback);
long long integer_or(const Json& obj, std::string_view key, long long fallback);
bool bool_or(const Json& obj, std::string_view key, bool fallback);

// The member when it has the wanted shape, else a shared empty value.
const Json& object_or_empty(const Json& obj, std::string_view key);
const Json& array_or_empty(const Json& obj, std::string_view key);

inline bool is_text(const Json* v) { return v != nullptr && v->is_string(); }

}  // namespace studio
