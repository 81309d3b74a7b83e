/*
 * Parses absolute URLs into a Url and writes them back as text. parse_url trims and cleans the
 * input and splits off scheme, fragment and query. For special schemes, or any input with "//", it
 * then splits the authority into credentials, host and port and resolves dot segments in the path;
 * other inputs keep an opaque, only encoded path. Helpers percent-encode components, decode and
 * check non-special hosts (special hosts go to parse_special_host) and normalise paths. serialize
 * rebuilds the text from the fields, and origin keeps only scheme, host and a non-default port.
 */
#include "net/url.h"

#include "net/url_host.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace studio::host {
namespace {

// -1 for other schemes means no explicit port ever equals the default, so it is always kept.
int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool is_c0_or_space(unsigned char c) { return c <= 0x20; }

// Percent-encodes bytes outside the printable ASCII range and the given set.
std::string encode(std::string_view s, std::string_view extra) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    // Space, controls and every byte above 0x7E are encoded, so "a b" becomes "a%20b" and the
    // UTF-8 bytes C3 A9 become "%C3%A9".
    if (c < 0x21 || c > 0x7E || extra.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A '%' without two hex digits after it, such as "%4g", is kept as it is.
    if (s[i] == '%' && i + 2 < s.size() &&
        hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The host, or the parser's description of its fault.
Result<std::string> parse_host(std::string_view raw, bool special) {
  // An empty host is an error only for special schemes.
  if (raw.empty()) {
    if (special) return Error{"empty host"};
    return std::string();
  }
  if (raw.front() == '[') {
    // A bracketed host is only checked for its closing bracket and lowered; its contents are kept
    // as written.
    if (raw.back() != ']') return Error{"invalid IPv6 address"};
    return lower(raw);
  }
  if (special) return parse_special_host(raw);
  // Decoding comes before the check, so "%41" becomes "a" and an encoded forbidden byte is still
  // refused.
  std::string host = lower(percent_decode(raw));
  // The explicit length of 18 keeps the leading NUL in the set; the literal alone would end at it.
  static const std::string_view forbidden = std::string_view("\0\t\n\r #/:<>?@[\\]^|%", 18);
  for (unsigned char c : host) {
    if (forbidden.find(static_cast<char>(c)) != std::string_view::npos || c < 0x20 || c == 0x7F) {
      return Error{"invalid domain character"};
    }
  }
  return host;
}

std::string normalize_path(std::string_view raw, bool special) {
  std::vector<std::string> segments;
  std::string current;
  // `last` marks the final segment, so a trailing ".." or "." leaves a trailing slash: "/a/b/.."
  // gives "/a/", while "/a/b/../c" gives "/a/c".
  auto flush = [&](bool last) {
    std::string seg = current;
    current.clear();
    std::string l = lower(seg);
    if (seg == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e") {
      // ".." at the root has nothing to pop, so "/../a" gives "/a".
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (seg == "." || l == "%2e") {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(encode(seg, "\"<>`{} "));
    }
  };
  std::string_view p = raw;
  // Dropping one leading slash keeps an empty first segment out of the list.
  if (!p.empty() && (p.front() == '/' || (special && p.front() == '\\'))) p.remove_prefix(1);
  for (char c : p) {
    if (c == '/' || (special && c == '\\')) {
      flush(false);
    } else {
      current += c;
    }
  }
  flush(true);
  std::string out;
  for (const auto& s : segments) out += "/" + s;
  // A path that resolves to nothing, such as "" or "/..", becomes "/".
  if (out.empty()) out = "/";
  return out;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

Result<Url> parse_url(std::string_view input) {
  // Leading/trailing C0 controls and spaces are stripped; tabs and newlines removed.
  while (!input.empty() && is_c0_or_space(static_cast<unsigned char>(input.front()))) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(static_cast<unsigned char>(input.back()))) input.remove_suffix(1);
  std::string s;
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') s += c;
  }
  // Input made only of spaces or controls ends up here.
  if (s.empty()) return Error{"empty host"};
  size_t colon = s.find(':');
  // The scheme needs a colon and a leading letter, so ":x" and "/path" are refused as relative.
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(s[0]))) {
    return Error{"relative URL without a base"};
  }
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return Error{"relative URL without a base"};
  }
  Url url;
  url.scheme = lower(std::string_view(s).substr(0, colon));
  const bool special = is_special_scheme(url.scheme);
  std::string rest = s.substr(colon + 1);

  if (size_t hash = rest.find('#'); hash != std::string::npos) {
    url.has_fragment = true;
    url.fragment = encode(std::string_view(rest).substr(hash + 1), "\"<>`");
    rest.resize(hash);
  }
  if (size_t q = rest.find('?'); q != std::string::npos) {
    url.has_query = true;
    url.query = encode(std::string_view(rest).substr(q + 1), special ? "\"#<>'" : "\"#<>");
    rest.resize(q);
  }

  auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };
  size_t slashes = 0;
  while (slashes < rest.size() && is_slash(rest[slashes])) ++slashes;
  // Special schemes always take an authority, so "http:h/x" reads host "h"; other schemes need at
  // least two slashes.
  if (special || slashes >= 2) {
    // "https:" with nothing after it has no host to read.
    if (special && url.scheme != "file" && slashes == 0 && rest.empty()) return Error{"empty host"};
    url.has_authority = true;
    std::string_view after = std::string_view(rest).substr(std::min<size_t>(slashes, special ? slashes : 2));
    size_t end = 0;
    while (end < after.size() && !is_slash(after[end])) ++end;
    std::string_view authority = after.substr(0, end);
    std::string_view path = after.substr(end);
    // The last '@' ends the credentials, so "u@x@h" gives host "h" and username "u%40x".
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      std::string_view cred = authority.substr(0, at);
      authority.remove_prefix(at + 1);
      size_t c = cred.find(':');
      url.username = encode(cred.substr(0, c), "\"#<>?`{}/:;=@[\\]^|");
      if (c != std::string_view::npos) url.password = encode(cred.substr(c + 1), "\"#<>?`{}/:;=@[\\]^|");
    }
    std::string_view host_part = authority;
    std::string_view port_part;
    size_t port_colon = authority.rfind(':');
    // A colon counts as the port separator only past a closing bracket: "[::1]:8080" has port
    // 8080, "[::1]" has none.
    if (port_colon != std::string_view::npos &&
        (authority.front() != '[' || authority.find(']') < port_colon)) {
      host_part = authority.substr(0, port_colon);
      port_part = authority.substr(port_colon + 1);
    }
    // A file URL may have an empty host; other special URLs may not.
    auto host = host_part.empty() && url.scheme == "file" ? Result<std::string>(std::string())
                                                           : parse_host(host_part, special);
    if (!host) return host.error();
    url.host = std::move(*host);
    if (!port_part.empty()) {
      // At most five digits keeps stoi in range; 65536 to 99999 are refused just below.
      if (!std::all_of(port_part.begin(), port_part.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; }) ||
          port_part.size() > 5) {
        return Error{"invalid port number"};
      }
      int port = std::stoi(std::string(port_part));
      if (port > 65535) return Error{"invalid port number"};
      if (port != default_port(url.scheme)) url.port = port;
    }
    url.path = special ? normalize_path(path, true) : (path.empty() ? "" : normalize_path(path, false));
  } else {
    // Opaque path (mailto:, data:, …) or a path-only URL.
    url.path = rest.empty() || rest.front() != '/' ? encode(rest, "") : normalize_path(rest, false);
  }
  return url;
}

std::string Url::serialize() const {
  std::string out = scheme + ":";
  if (has_authority) {
    out += "//";
    // The '@' is written only when a username or password exists, and the colon only with a
    // password.
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += host;
    if (port) out += ":" + std::to_string(*port);
  }
  out += path;
  if (has_query) out += "?" + query;
  if (has_fragment) out += "#" + fragment;
  return out;
}

std::string Url::origin() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

}  // namespace studio::host
