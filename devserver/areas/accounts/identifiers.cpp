/*
 * Turns typed or structured input into normalised e-mail or phone identifiers and masks them for
 * display. from_text decides the kind: any '@' means e-mail. Otherwise spaces and dashes are
 * stripped, and the result is tested as a mainland mobile or as a '+' international number.
 */
#include "areas/accounts/identifiers.h"

#include "server/request_body.h"

#include <algorithm>
#include <cctype>

namespace studio::devserver::accounts {
namespace {

// The cast to unsigned char keeps non-ASCII bytes a valid argument to std::isspace.
std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Only spaces and '-' are removed. Brackets or dots stay and make the number fail the digit
// checks.
std::string without_separators(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '-') out.push_back(c);
  }
  return out;
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool mainland_mobile(std::string_view digits) {
  return digits.size() == 11 && all_digits(digits) && digits[0] == '1' && digits[1] >= '3' && digits[1] <= '9';
}

std::optional<Identifier> from_text(std::string_view text) {
  const std::string t = trim(text);
  if (t.empty()) return std::nullopt;
  if (t.find('@') != std::string::npos) {
    auto email = normalize_email(t);
    if (!email) return std::nullopt;
    return Identifier{"email", *email};
  }
  const std::string digits = without_separators(t);
  if (mainland_mobile(digits)) return Identifier{"phone", "+86" + digits};
  // The length counts the '+'. Example: "+33 1234-5678" strips to "+3312345678", 11 characters, a
  // '+' and then digits, so it is kept as it is.
  if (digits.size() >= 8 && digits.size() <= 16 && digits[0] == '+' && all_digits(digits.substr(1))) {
    return Identifier{"phone", digits};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> normalize_email(std::string_view text) {
  std::string t = trim(text);
  if (t.size() > 254) return std::nullopt;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const size_t at = t.find('@');
  // There must be exactly one '@' and a non-empty part before it. The domain needs a '.' that is
  // not at its start and must not end in '.', so "a@b" and "a@.com" fail.
  if (at == std::string::npos || at == 0 || t.find('@', at + 1) != std::string::npos) return std::nullopt;
  const std::string domain = t.substr(at + 1);
  const size_t dot = domain.find('.');
  if (dot == std::string::npos || dot == 0 || domain.back() == '.') return std::nullopt;
  // The text is already trimmed, so this rejects whitespace or control bytes inside the address.
  for (unsigned char c : t) {
    if (std::isspace(c) || c < 0x20 || c == 0x7f) return std::nullopt;
  }
  return t;
}

std::optional<std::string> normalize_mainland_phone(std::string_view text) {
  std::string digits = without_separators(trim(text));
  // A leading "86" is dropped only from a 13-character number without '+', so "8613800138000"
  // becomes "13800138000" and then "+8613800138000".
  if (digits.rfind("+86", 0) == 0) digits.erase(0, 3);
  else if (digits.size() == 13 && digits.rfind("86", 0) == 0) digits.erase(0, 2);
  if (!mainland_mobile(digits)) return std::nullopt;
  return "+86" + digits;
}

std::optional<Identifier> parse_identifier(const Json& value) {
  if (value.is_string()) return from_text(value.get_ref<const std::string&>());
  if (!value.is_object()) return std::nullopt;
  const std::string kind = string_or(value, "kind");
  const std::string text = string_or(value, "value");
  auto id = from_text(text);
  if (!id || (kind != "email" && kind != "phone") || id->kind != kind) return std::nullopt;
  return id;
}

std::string mask_target(const Identifier& id) {
  if (id.kind == "email") {
    const size_t at = id.value.find('@');
    return first_code_points(id.value, 1) + "***" + id.value.substr(at);
  }
  std::string local = id.value.rfind("+86", 0) == 0 ? id.value.substr(3) : id.value;
  // Non-mainland numbers keep their '+' in the masked text, so "+3312345678" gives "+33****5678".
  // Fewer than seven characters show only "****".
  if (local.size() < 7) return "****";
  return local.substr(0, 3) + "****" + local.substr(local.size() - 4);
}

}  // namespace studio::devserver::accounts
