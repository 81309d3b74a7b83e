/*
 * Checks and normalises account input for sign-in, registration, password reset, SMS login,
 * identifier binding and password change. Each check returns either {ok: true, ...} or a
 * status-400 refusal carrying an error code and a message. normalize_identifier chooses between
 * email and phone by whether '@' is present: it lower-cases emails and writes phones in
 * '+'-prefixed form. normalize_mainland_phone strips a country prefix and checks the eleven-digit
 * mobile pattern. check_account_input dispatches on the operation name and returns nullopt for an
 * unknown one. The remaining helpers derive a device name, filter typed verification codes,
 * compute the resend countdown and decide when account closure may proceed.
 */
#include "client/account_rules.h"

#include "api/text.h"
#include "engine/iso_time.h"
#include "shell/unicode_case.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace studio {
namespace {

// The minimum is measured in code points, not bytes.
constexpr size_t kMinPasswordLength = 12;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_digit); }

// Requires 11 ASCII digits, a leading '1' and a second digit from 3 to 9: "13812345678" passes and
// "12012345678" fails.
bool is_mainland_mobile(std::string_view digits) {
  return digits.size() == 11 && all_digits(digits) && digits[0] == '1' && digits[1] >= '3' && digits[1] <= '9';
}

// Removes spaces (any white space) and "-".
std::string without_separators(std::string_view s) {
  std::string out;
  for (char c : s) {
    // Whitespace is tested byte by byte with std::isspace, so multi-byte space characters are
    // kept. The cast to unsigned char keeps bytes of 0x80 and above valid input for isspace.
    if (c != '-' && !std::isspace(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

bool has_white_space(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    // Asks white_space_at at every byte offset; any positive width found counts as white space.
    if (white_space_at(s, i) > 0) return true;
  }
  return false;
}

// local part, "@", a domain with a dot inside it, no white space.
bool looks_like_email(std::string_view s) {
  const size_t at = s.find('@');
  // Requires exactly one '@', and it must not be the first character.
  if (at == std::string_view::npos || at == 0 || s.find('@', at + 1) != std::string_view::npos) return false;
  if (has_white_space(s)) return false;
  const std::string_view domain = s.substr(at + 1);
  const size_t dot = domain.find('.', 1);
  return dot != std::string_view::npos && dot + 1 < domain.size();
}

std::string text_field(const Json& fields, std::string_view key) { return string_or(fields, key); }

// Counting code points means 12 Chinese characters pass even though they take 36 bytes.
bool long_enough(std::string_view password) { return code_point_count(password) >= kMinPasswordLength; }

bool six_digit_code(std::string_view code) {
  // Surrounding whitespace is trimmed before the six-digit check.
  const std::string_view trimmed = trim_js(code);
  return trimmed.size() == 6 && all_digits(trimmed);
}

Json refuse(std::string_view code, std::string_view message) {
  return Json{{"ok", false}, {"status", 400}, {"errorCode", code}, {"errorMessage", message}};
}

Json accept() { return Json{{"ok", true}}; }

}  // namespace

std::optional<Json> normalize_identifier(std::string_view text) {
  const std::string_view trimmed = trim_js(text);
  if (trimmed.empty()) return std::nullopt;
  // Any '@' sends the text down the email path, and there is no fallback to phone. The value is
  // lower-cased before the check, so the stored email is always lower case.
  if (trimmed.find('@') != std::string_view::npos) {
    const std::string email = to_lower_utf8(trimmed);
    if (!looks_like_email(email)) return std::nullopt;
    return Json{{"kind", "email"}, {"value", email}};
  }
  const std::string compact = without_separators(trimmed);
  // After removing separators, a mainland mobile gains "+86": "138 1234-5678" becomes
  // "+8613812345678".
  if (is_mainland_mobile(compact)) return Json{{"kind", "phone"}, {"value", "+86" + compact}};
  // Otherwise the text must be '+' followed by 7 to 15 digits (8 to 16 characters in all). Digits
  // without a '+' that are not a mainland mobile are rejected.
  if (compact.size() >= 8 && compact.size() <= 16 && compact[0] == '+' && all_digits(compact.substr(1))) {
    return Json{{"kind", "phone"}, {"value", compact}};
  }
  return std::nullopt;
}

std::optional<std::string> normalize_mainland_phone(std::string_view text) {
  std::string compact = without_separators(trim_js(text));
  // Strips one "+86" or "86" prefix, so "+86 138 1234 5678" gives "13812345678"; the result never
  // carries a prefix.
  if (compact.rfind("+86", 0) == 0) {
    compact.erase(0, 3);
  } else if (compact.rfind("86", 0) == 0) {
    compact.erase(0, 2);
  }
  if (!is_mainland_mobile(compact)) return std::nullopt;
  return compact;
}

std::optional<Json> check_account_input(std::string_view operation, const Json& fields, bool china) {
  // The `china` flag selects the Chinese message; it affects only the operations that call pick.
  auto pick = [china](const char* chinese, const char* english) { return china ? chinese : english; };
  auto with_identifier = [](Json out, const Json& identifier) {
    out["identifier"] = identifier;
    return out;
  };
  // Sign-in accepts either kind of identifier and checks only that the password is non-empty, with
  // no length rule.
  if (operation == "signIn") {
    auto id = normalize_identifier(text_field(fields, "identifier"));
    if (!id) {
      return refuse("INVALID_IDENTIFIER",
                    pick("请输入正确的手机号（11位）或邮箱地址。", "Please enter a valid email address or phone number."));
    }
    if (text_field(fields, "password").empty()) {
      return refuse("MISSING_PASSWORD", pick("请输入登录密码。", "Please enter your password."));
    }
    return with_identifier(accept(), *id);
  }
  if (operation == "registerStart") {
    auto id = normalize_identifier(text_field(fields, "email"));
    // Registration needs an email identifier, so a valid phone number is still refused with
    // INVALID_EMAIL.
    if (!id || string_or(*id, "kind") != "email") {
      return refuse("INVALID_EMAIL", pick("请输入有效的邮箱地址以接收注册验证码。",
                                          "Please enter a valid email address to receive a verification code."));
    }
    if (!long_enough(text_field(fields, "password"))) {
      return refuse("WEAK_PASSWORD",
                    pick("为了账户安全，登录密码需不少于 12 位字符。", "Password must be at least 12 characters."));
    }
    return with_identifier(accept(), *id);
  }
  if (operation == "registerVerify") {
    if (!six_digit_code(text_field(fields, "code"))) {
      return refuse("INVALID_CODE", pick("请输入邮件中收到的 6 位数字验证码。",
                                         "Please enter the 6-digit verification code from your email."));
    }
    return accept();
  }
  if (operation == "forgotStart") {
    auto id = normalize_identifier(text_field(fields, "identifier"));
    // The operations from here on refuse with fixed Chinese messages, whatever `china` is.
    if (!id) return refuse("INVALID_IDENTIFIER", "请输入绑定手机号或注册邮箱。");
    return with_identifier(accept(), *id);
  }
  if (operation == "resetPassword") {
    if (!six_digit_code(text_field(fields, "code"))) return refuse("INVALID_CODE", "请输入 6 位数字验证码。");
    if (!long_enough(text_field(fields, "newPassword"))) return refuse("WEAK_PASSWORD", "新密码需不少于 12 位字符。");
    return accept();
  }
  if (operation == "smsStart") {
    auto phone = normalize_mainland_phone(text_field(fields, "phone"));
    if (!phone) return refuse("INVALID_MAINLAND_PHONE", "请输入有效的中国大陆 11 位手机号。");
    Json out = accept();
    // Returns the bare eleven digits, without "+86", under "phone" instead of "identifier".
    out["phone"] = *phone;
    return out;
  }
  if (operation == "smsVerify") {
    if (!six_digit_code(text_field(fields, "code"))) return refuse("INVALID_CODE", "请输入短信中收到的 6 位数字验证码。");
    return accept();
  }
  if (operation == "bindStart") {
    auto id = normalize_identifier(text_field(fields, "identifier"));
    if (!id) return refuse("INVALID_IDENTIFIER", "请输入正确的中国大陆手机号或电子邮箱。");
    if (text_field(fields, "currentPassword").empty()) {
      return refuse("MISSING_PASSWORD", "请输入当前登录密码以验证身份。");
    }
    return with_identifier(accept(), *id);
  }
  if (operation == "bindVerify") {
    if (!six_digit_code(text_field(fields, "code"))) return refuse("INVALID_CODE", "请输入收到的 6 位数字验证码。");
    return accept();
  }
  if (operation == "changePassword") {
    if (text_field(fields, "currentPassword").empty()) return refuse("MISSING_PASSWORD", "请输入当前登录密码。");
    if (!long_enough(text_field(fields, "newPassword"))) return refuse("WEAK_PASSWORD", "新密码需不少于 12 位字符。");
    return accept();
  }
  // An unknown operation returns nullopt, which the checkAccountInput entry turns into an error.
  return std::nullopt;
}

std::string device_name_for(std::string_view user_agent, bool china_family) {
  const std::string lower = to_lower_utf8(user_agent);
  std::string_view os = "macOS";
  // Windows is detected first, on the lower-cased text. Linux is detected on the original case and
  // only when "Mac" is absent; anything else is reported as macOS.
  if (lower.find("win") != std::string::npos) {
    os = "Windows";
  } else if (user_agent.find("Linux") != std::string_view::npos && user_agent.find("Mac") == std::string_view::npos) {
    os = "Linux";
  }
  // china_family selects the name prefix placed before the OS name.
  return std::string(china_family ? "语帆" : "Zentrova AI") + " " + std::string(os);
}

std::string code_field_text(std::string_view typed) {
  std::string out;
  for (char c : typed) {
    // Keeps ASCII digits only, up to six, and drops everything else: "12-34 5678" becomes
    // "123456".
    if (is_digit(c) && out.size() < 6) out += c;
  }
  return out;
}

long long resend_countdown_seconds(const Json& resend_available_at, double now_ms) {
  constexpr long long kDefaultSeconds = 60;
  constexpr long long kLongestSeconds = 180;
  if (!resend_available_at.is_string()) return kDefaultSeconds;
  auto at = parse_iso_ms(resend_available_at.get_ref<const std::string&>());
  if (!at) return kDefaultSeconds;
  // Rounds up, so a resend time 1500 ms ahead gives 2 seconds.
  const double seconds = std::ceil((*at - now_ms) / 1000.0);
  // A time already passed (0 seconds or fewer), a time more than 180 seconds ahead, or a NaN
  // result all fall back to 60 seconds.
  if (!(seconds >= 1 && seconds <= static_cast<double>(kLongestSeconds))) return kDefaultSeconds;
  return static_cast<long long>(seconds);
}

bool close_account_ready(const Json& args) {
  if (!bool_or(args, "acknowledged", false)) return false;
  // The confirmation word depends only on whether the locale is exactly "zh-Hans", and the typed
  // confirmation is trimmed before it is compared.
  const std::string word = string_or(args, "locale") == "zh-Hans" ? "注销" : "DELETE";
  if (trim_js(string_or(args, "confirmation")) != word) return false;
  if (string_or(args, "mode", "password") == "code") {
    const std::string code = string_or(args, "code");
    // Code mode needs an issued challenge and an untrimmed six-digit code; any other mode,
    // including the default password mode, needs only a non-empty password.
    return bool_or(args, "hasChallenge", false) && code.size() == 6 && all_digits(code);
  }
  return !string_or(args, "password").empty();
}

std::optional<std::string> close_account_challenge_kind(const Json& session) {
  // A phone takes precedence over a login email; a field holding only whitespace counts as absent.
  if (!trim_js(string_or(session, "phone")).empty()) return "phone";
  if (!trim_js(string_or(session, "loginEmail")).empty()) return "email";
  return std::nullopt;
}

}  // namespace studio
