// Sessions of the signed-in learner: construction from the backend's session
// answers, what to do with a stored session at start, and the updates that
// profile and identifier answers make.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio {

// Seconds before expiry within which a stored access token is refreshed first.
inline constexpr double kRefreshWindowMs = 300'000;

// What start-up does with the stored session text:
// {action: "signedOut"} for no text, unparsable JSON or no `id`;
// {action: "use", session} when the access token has no expiry, an
// unparsable one, or one 300 s or more ahead; {action: "refresh", session}
// when it expires sooner and a refresh token exists; else "signedOut".
Json session_restore_plan(std::string_view stored_text, double now_ms);

// True when a failed refresh means the stored session is dead (401, 403).
bool refresh_failure_signs_out(long long status);

// The session of a successful session answer, or {ok: false, errorCode,
// errorMessage} when it carries no access token. `typed_identifier` is what
// the learner typed (the previous session's `email` for a refresh).
// -> {ok: true, session}
Json build_auth_session(const Json& answer, std::string_view typed_identifier, bool china_family,
                        std::string_view user_agent);

// The name a learner goes by, in the studio and to their cohort: their own
// display name (trimmed) when set; else the part before "@" of an e-mail
// identifier; else "学员 " / "Learner " and the identifier's last four
// characters; else the product's generic learner name.
std::string profile_name(std::string_view display_name, std::string_view identifier, bool china_family);

// The session after the bind-identifier verify answer.
Json apply_bind_identifier_answer(const Json& session, const Json& answer);

// The session after a profile save: `sent` {displayName, bio, avatarPreset}
// as sent (trimmed), `answer` the backend's answer ({} for a local-only save).
Json apply_profile_answer(const Json& session, const Json& sent, const Json& answer);

}  // namespace studio
