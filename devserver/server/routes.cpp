/*
 * Splits and percent-decodes request paths and query strings, and matches paths against registered
 * patterns. Patterns go through the same split_path as requests, so both are compared in decoded
 * form. find scans every route with the right segment count, binds "{name}" segments to path
 * params, prefers the most literal match, and reports when the path exists only under another
 * method.
 */
#include "server/routes.h"

#include <optional>
#include <stdexcept>

namespace studio::devserver {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" must be followed by two hex digits, even at the end of the text, or the whole string
// fails; "+" becomes a space only when the caller asks, as query parsing does.
std::optional<std::string> percent_decode(std::string_view s, bool plus_is_space) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%') {
      const int hi = i + 1 < s.size() ? hex_value(s[i + 1]) : -1;
      const int lo = i + 2 < s.size() ? hex_value(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::vector<std::string> pattern_segments(std::string_view pattern) {
  auto parts = split_path(pattern);
  // A bad pattern throws here, at registration, rather than when a request arrives.
  if (!parts) throw std::invalid_argument("bad route pattern");
  return *parts;
}

}  // namespace

std::optional<std::vector<std::string>> split_path(std::string_view path) {
  std::vector<std::string> out;
  if (path.empty() || path.front() != '/') return std::nullopt;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    auto decoded = percent_decode(path.substr(start, end - start), false);
    if (!decoded || decoded->find('\0') != std::string::npos || decoded->find('/') != std::string::npos) {
      return std::nullopt;
    }
    // A trailing slash adds no segment ("/a/" gives {"a"}, "/" gives {}), but an inner empty one
    // stays ("//a" gives {"", "a"}).
    if (!decoded->empty() || end != path.size()) out.push_back(std::move(*decoded));
    start = end + 1;
  }
  return out;
}

std::map<std::string, std::string, std::less<>> parse_query(std::string_view query) {
  std::map<std::string, std::string, std::less<>> out;
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    std::string_view pair = query.substr(start, end - start);
    const size_t eq = pair.find('=');
    std::string_view k = pair.substr(0, eq);
    std::string_view v = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
    auto key = percent_decode(k, true);
    auto value = percent_decode(v, true);
    // The first occurrence of a key wins and empty keys are skipped; a bad escape in the key drops
    // the pair, while one in the value keeps the raw value.
    if (key && !key->empty() && !out.count(*key)) out.emplace(*key, value ? *value : std::string(v));
    start = end + 1;
  }
  return out;
}

void RouteTable::add(std::string method, std::string pattern, Access access, Handler handler, RouteOptions options) {
  Route r;
  r.segments = pattern_segments(pattern);
  r.method = std::move(method);
  r.pattern = std::move(pattern);
  r.access = access;
  r.handler = std::move(handler);
  r.options = options;
  for (const auto& existing : routes_) {
    // Duplicates are judged by method and exact decoded segments.
    if (existing.method == r.method && existing.segments == r.segments) {
      throw std::invalid_argument("route registered twice: " + r.method + " " + r.pattern);
    }
  }
  routes_.push_back(std::move(r));
}

RouteTable::Match RouteTable::find(std::string_view method, const std::vector<std::string>& segments) const {
  Match best;
  int best_literals = -1;
  bool other_method = false;
  for (const auto& route : routes_) {
    if (route.segments.size() != segments.size()) continue;
    PathParams params;
    int literals = 0;
    bool matches = true;
    for (size_t i = 0; i < segments.size() && matches; ++i) {
      const std::string& p = route.segments[i];
      // "{}" is matched literally, and an empty request segment never fills a parameter.
      if (p.size() > 2 && p.front() == '{' && p.back() == '}') {
        if (segments[i].empty()) matches = false;
        else params[p.substr(1, p.size() - 2)] = segments[i];
      } else if (p == segments[i]) {
        ++literals;
      } else {
        matches = false;
      }
    }
    if (!matches) continue;
    if (route.method != method) {
      other_method = true;
      continue;
    }
    // The most literal pattern wins ("/threads/new" over "/threads/{id}").
    if (literals > best_literals) {
      best_literals = literals;
      best.route = &route;
      best.params = std::move(params);
    }
  }
  // Set only when nothing matched with this method, so the caller can tell a wrong method from an
  // unknown path.
  best.other_method = best.route == nullptr && other_method;
  return best;
}

}  // namespace studio::devserver
