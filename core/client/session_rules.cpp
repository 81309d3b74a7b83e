/*
 * Turns the backend's session answers and the stored session text into the session object the
 * client keeps, and derives updated sessions from profile and bind-identifier answers. Every
 * reader goes through `text_of`, which yields trimmed text or "", so any member that is missing,
 * not a text or blank is treated the same way. `session_restore_plan` parses the stored text and
 * weighs the access token's expiry against `kRefreshWindowMs`. `build_auth_session` fills each
 * field from a fixed order of fallbacks. The two `apply_` functions start from a copy of the
 * current session and overwrite only the fields their answer or input provides.
 */
#include "client/session_rules.h"

#include "api/text.h"
#include "client/account_rules.h"
#include "client/api_errors.h"
#include "engine/iso_time.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace studio {
namespace {

// A member as trimmed text when it is a non-empty text, else "".
std::string text_of(const Json* value) {
  if (!is_text(value)) return "";
  return std::string(trim_js(value->get_ref<const std::string&>()));
}

// Candidates are tried in the given order, so the list is a priority order; "" when none yields
// non-empty text.
std::string first_text(std::initializer_list<const Json*> candidates) {
  for (const Json* c : candidates) {
    std::string t = text_of(c);
    if (!t.empty()) return t;
  }
  return "";
}

// An id as text: a text as it is, an integer in decimal.
std::string id_text(const Json* value) {
  // An integral float within ±9e15 is printed without a fraction (42.0 becomes "42"); the bound
  // stays below 2^53, so the value is exact and fits in a long long. Other numbers, such as 42.5,
  // fall through to `text_of`, which gives "".
  if (value == nullptr) return "";
  if (value->is_number_integer()) return value->dump();
  if (value->is_number_float() && std::isfinite(value->get<double>()) &&
      value->get<double>() == std::floor(value->get<double>()) && std::fabs(value->get<double>()) < 9e15) {
    return std::to_string(static_cast<long long>(value->get<double>()));
  }
  return text_of(value);
}

// Empty fields are stored as JSON null rather than "".
Json text_or_null(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// The token fields are copied only when they are texts; anything else is left out.
void copy_text_member(Json& to, const Json& from, const char* key) {
  // An empty text counts as absent too.
  const Json* value = member(from, key);
  if (is_text(value) && !value->get_ref<const std::string&>().empty()) to[key] = *value;
}

}  // namespace

Json session_restore_plan(std::string_view stored_text, double now_ms) {
  const Json signed_out{{"action", "signedOut"}};
  // Blank stored text signs out without attempting a parse.
  if (trim_js(stored_text).empty()) return signed_out;
  auto parsed = parse_json(stored_text);
  // `id_text` accepts a text or an integral number, so a numeric id also counts as present.
  if (!parsed || !parsed->is_object() || id_text(member(*parsed, "id")).empty()) return signed_out;
  Json session = std::move(*parsed);
  // The lambda reads `session` when it is called, so every `use` result carries the parsed object.
  auto use = [&session] { return Json{{"action", "use"}, {"session", session}}; };

  const Json* expires = member(session, "accessTokenExpiresAt");
  // A missing or null expiry means the token is used as it is.
  if (expires == nullptr || expires->is_null()) return use();
  auto at = is_text(expires) ? parse_iso_ms(expires->get_ref<const std::string&>()) : std::nullopt;
  // An expiry that is not a text, or cannot be parsed, is also used as it is. Example: with now
  // 1,000,000 and expiry 1,200,000 the gap is 200,000 < 300,000, so the plan moves on to a
  // refresh.
  if (!at || *at - now_ms >= kRefreshWindowMs) return use();
  // The token is about to expire and there is no refresh token to renew it, so the learner is
  // signed out.
  if (text_of(member(session, "refreshToken")).empty()) return signed_out;
  return Json{{"action", "refresh"}, {"session", session}};
}

// Any other status leaves the stored session in place.
bool refresh_failure_signs_out(long long status) { return status == 401 || status == 403; }

Json build_auth_session(const Json& answer, std::string_view typed_identifier, bool china,
                        std::string_view user_agent) {
  if (text_of(member(answer, "accessToken")).empty()) {
    // The answer is handed to the error decoder as though it were a 200 body; anything that is not
    // an object is passed as "".
    const Json decoded = decode_api_error(200, answer.is_object() ? answer.dump() : "");
    return Json{{"ok", false}, {"errorCode", decoded["errorCode"]}, {"errorMessage", decoded["errorMessage"]}};
  }
  const Json& user = object_or_empty(answer, "user");
  const Json& identifiers = object_or_empty(user, "identifiers");
  const std::string typed(trim_js(typed_identifier));
  // The identifier shown in the session is the first of identifiers.email, user.loginEmail,
  // user.email and identifiers.phone; only when all four are blank does it fall back to what the
  // learner typed.
  const std::string shown = first_text({member(identifiers, "email"), member(user, "loginEmail"), member(user, "email"),
                                        member(identifiers, "phone")});
  const std::string identifier = shown.empty() ? typed : shown;

  // The id falls back from user.userId to user.id and finally to the identifier itself.
  std::string id = id_text(member(user, "userId"));
  if (id.empty()) id = id_text(member(user, "id"));
  if (id.empty()) id = identifier;

  std::string login_email = text_of(member(user, "loginEmail"));
  // user.loginEmail takes precedence; otherwise the first e-mail found among identifiers.email and
  // user.email is used.
  if (login_email.empty()) {
    login_email = first_text({member(identifiers, "email"), member(user, "loginEmail"), member(user, "email")});
  }

  const std::string display_name = profile_name(text_of(member(user, "displayName")), identifier, china);

  const std::string avatar = text_of(member(user, "avatarPreset"));
  const std::string device = text_of(member(object_or_empty(answer, "session"), "deviceName"));

  // Phone, loginEmail and bio become null when empty; the avatar defaults to "pine".
  Json session{{"id", id},
               {"email", identifier},
               {"phone", text_or_null(text_of(member(identifiers, "phone")))},
               {"loginEmail", text_or_null(login_email)},
               {"displayName", display_name},
               {"bio", text_or_null(text_of(member(user, "bio")))},
               {"avatarPreset", avatar.empty() ? "pine" : avatar}};
  // Tokens are read from the top level of the answer, not from `user`.
  for (const char* key : {"accessToken", "refreshToken", "accessTokenExpiresAt", "refreshTokenExpiresAt"}) {
    copy_text_member(session, answer, key);
  }
  // The answer's session.deviceName is used when present; otherwise a name is derived from the
  // user agent.
  session["deviceName"] = device.empty() ? device_name_for(user_agent, china) : device;
  return Json{{"ok", true}, {"session", std::move(session)}};
}

std::string profile_name(std::string_view display_name, std::string_view identifier, bool china) {
  const std::string_view name = trim_js(display_name);
  if (!name.empty()) return std::string(name);
  const size_t at = identifier.find('@');
  if (at != std::string_view::npos) return std::string(identifier.substr(0, at));
  if (!identifier.empty()) return std::string(china ? "学员 " : "Learner ") + std::string(last_code_points(identifier, 4));
  return china ? "语帆学员" : "Zentrova Learner";
}

// The login e-mail comes from the answer's identifiers.email, loginEmail or email, else from the
// session. The phone comes from the answer, else from the session. The shown `email` is the login
// e-mail, else the phone, else the session's previous value.
Json apply_bind_identifier_answer(const Json& session, const Json& answer) {
  Json next = session.is_object() ? session : Json::object();
  const Json& identifiers = object_or_empty(answer, "identifiers");
  std::string login_email =
      first_text({member(identifiers, "email"), member(answer, "loginEmail"), member(answer, "email")});
  if (login_email.empty()) login_email = text_of(member(session, "loginEmail"));
  std::string phone = text_of(member(identifiers, "phone"));
  if (phone.empty()) phone = text_of(member(session, "phone"));
  std::string email = login_email.empty() ? phone : login_email;
  if (email.empty()) email = text_of(member(session, "email"));

  next["loginEmail"] = text_or_null(login_email);
  next["phone"] = text_or_null(phone);
  next["email"] = email;
  const std::string name = text_of(member(answer, "displayName"));
  // The display name is replaced only when the answer carries a non-empty one.
  if (!name.empty()) next["displayName"] = name;
  return next;
}

Json apply_profile_answer(const Json& session, const Json& sent, const Json& answer) {
  Json next = session.is_object() ? session : Json::object();
  // Each field is taken from the answer first, then from what was sent, then from the current
  // session.
  auto pick = [&](const char* key) {
    std::string value = text_of(member(answer, key));
    if (value.empty()) value = text_of(member(sent, key));
    if (value.empty()) value = text_of(member(session, key));
    return value;
  };
  const std::string name = pick("displayName");
  // A blank name after all three fallbacks leaves the session's name untouched.
  if (!name.empty()) next["displayName"] = name;
  // A focus note cleared on purpose stays cleared: an answer's (or else the
  // sent) text wins even when empty; only a missing one falls back.
  const Json* bio = member(answer, "bio");
  if (!is_text(bio)) bio = member(sent, "bio");
  // Example: when the answer has no bio and the sent bio is "", the sent text wins and the stored
  // bio becomes null.
  next["bio"] = is_text(bio) ? text_or_null(text_of(bio)) : text_or_null(text_of(member(session, "bio")));
  const std::string avatar = pick("avatarPreset");
  // The avatar falls back to "pine" when none of the three sources has one.
  next["avatarPreset"] = avatar.empty() ? "pine" : avatar;
  return next;
}

}  // namespace studio
