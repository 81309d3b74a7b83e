// A small absolute-URL parser following the WHATWG rules that matter to the
// host: scheme and host lower-cased, default ports dropped, "/" added after a
// bare host of a special scheme, dot segments resolved, and the serialisation
// the browser would produce.
#pragma once

#include "api/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio::host {

struct Url {
  std::string scheme;    // lower case, without ":"
  std::string username;
  std::string password;
  std::string host;      // lower case; empty for non-special URLs without authority
  std::optional<int> port;  // absent when default or not given
  std::string path;      // serialised path ("/" at least for special schemes)
  std::string query;     // without "?"; absent when !has_query
  std::string fragment;  // without "#"
  bool has_authority = false;
  bool has_query = false;
  bool has_fragment = false;

  std::string serialize() const;
  // scheme://host[:port] for special schemes.
  std::string origin() const;
};

// Parses an absolute URL; on failure the error text says why.
Result<Url> parse_url(std::string_view input);

bool is_special_scheme(std::string_view scheme);

}  // namespace studio::host
