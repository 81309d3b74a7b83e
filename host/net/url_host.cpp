/*
 * Turns the raw host of a special URL into the ASCII form the URL standard serialises.
 * parse_special_host percent-decodes the input, maps it with domain_to_ascii and rejects forbidden
 * code points. Only when the last label looks numeric does it hand the string to parse_ipv4, which
 * reads each dot-separated part with ipv4_number and rewrites the whole as dotted decimal. The
 * helpers report failure as nullopt, and parse_special_host turns that into an Error text.
 */
#include "net/url_host.h"

#include <idn2.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace studio::host {
namespace {

// Returns the digit value of a hex character, or -1. ipv4_number also uses it for decimal and
// octal digits and rejects any value at or above the radix.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits on every dot and keeps empty labels, so "a..b." yields "a", "", "b", "". An empty host
// yields one empty label, so callers can always take back().
std::vector<std::string_view> split_labels(std::string_view host) {
  std::vector<std::string_view> labels;
  for (;;) {
    const std::size_t dot = host.find('.');
    labels.push_back(host.substr(0, dot));
    if (dot == std::string_view::npos) return labels;
    host.remove_prefix(dot + 1);
  }
}

bool starts_with_xn(std::string_view label) {
  return label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' && label[2] == '-' &&
         label[3] == '-';
}

// The URL standard's domain to ASCII: plain ASCII names without punycode
// labels are only lower-cased; the rest go through UTS #46 (non-transitional,
// as browsers do).
std::optional<std::string> domain_to_ascii(const std::string& domain) {
  bool ascii = true;
  for (unsigned char c : domain) ascii = ascii && c < 0x80;
  bool punycode = false;
  for (std::string_view label : split_labels(domain)) punycode = punycode || starts_with_xn(label);
  // Any non-ASCII byte, or any label starting with xn--, sends the whole name through idn2 instead
  // of simple lower-casing.
  if (ascii && !punycode) {
    std::string out = domain;
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  char* mapped = nullptr;
  if (idn2_to_ascii_8z(domain.c_str(), &mapped, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) != IDN2_OK) {
    return std::nullopt;
  }
  // Adopting the buffer frees the library's allocation once the std::string copy below has been
  // built.
  std::unique_ptr<char, decltype(&idn2_free)> owned(mapped, &idn2_free);
  return std::string(mapped);
}

bool is_forbidden_domain_code_point(unsigned char c) {
  static constexpr std::string_view forbidden("#/:<>?@[\\]^|% ", 14);
  return c < 0x20 || c == 0x7F || forbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// One part of an IPv4 address: decimal, "0x" hexadecimal or "0" octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  // A prefix with no digits after it, such as "0x", reads as zero.
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    const int digit = hex_value(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * radix + digit;
    // Clamping keeps the running value from overflowing on long inputs. The clamped value still
    // fails the range checks in parse_ipv4.
    if (value > 0xFFFFFFFFull * 256) value = 0xFFFFFFFFull * 256;  // saturates; too large either way
  }
  return value;
}

// Whether the last label (a trailing dot aside) is a number, which makes the
// whole host an IPv4 address to the URL standard.
bool ends_in_a_number(std::string_view host) {
  std::vector<std::string_view> labels = split_labels(host);
  if (labels.size() > 1 && labels.back().empty()) labels.pop_back();
  const std::string_view last = labels.back();
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && c >= '0' && c <= '9';
  // An all-digit label counts even when it is not valid octal, such as "08". Such hosts go on to
  // parse_ipv4 and fail there instead of passing as names.
  return digits || ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view host) {
  std::vector<std::string_view> parts = split_labels(host);
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    auto n = ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last part fills every byte the earlier parts left. Example "0x7f.1": the parts are 127 and
  // 1 and the limit is 2^24, so the address is 127<<24 plus 1, serialised as 127.0.0.1.
  const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

}  // namespace

Result<std::string> parse_special_host(std::string_view raw) {
  if (raw.empty()) return Error{"empty host"};
  std::optional<std::string> ascii = domain_to_ascii(percent_decode(raw));
  if (!ascii) return Error{"invalid international domain name"};
  // Checked again after mapping, since the mapped name can be empty even when the raw text was
  // not.
  if (ascii->empty()) return Error{"empty host"};
  for (unsigned char c : *ascii) {
    if (is_forbidden_domain_code_point(c)) return Error{"invalid domain character"};
  }
  // A non-numeric last label keeps the mapped domain; a numeric one commits the whole host to the
  // IPv4 rules, so a bad address is an error rather than a name.
  if (!ends_in_a_number(*ascii)) return std::move(*ascii);
  auto address = parse_ipv4(*ascii);
  if (!address) return Error{"invalid IPv4 address"};
  return std::move(*address);
}

}  // namespace studio::host
