// Removing contact details from a draft before it may be shown to the AI
// coach: e-mail addresses and phone numbers become placeholders, and the text
// is cut to the length the coach accepts.
#pragma once

#include <string>
#include <string_view>

namespace studio {

inline constexpr const char* kRedactedEmail = "[REDACTED_EMAIL]";
inline constexpr const char* kRedactedPhone = "[REDACTED_PHONE]";
// Longest draft sent along with a coach turn, in UTF-16 code units.
inline constexpr std::size_t kCoachDraftLimit = 4000;

// Every e-mail address, then every mainland mobile number (optionally with a
// +86 / 86 prefix), then every 3-3-4 digit number replaced; trimmed, cut to
// kCoachDraftLimit and trimmed again.
std::string redact_coach_draft(std::string_view text);

// The steps on their own (no trimming or cutting), for tests and tools.
std::string redact_emails(std::string_view text);
std::string redact_mobile_numbers(std::string_view text);
std::string redact_three_three_four_numbers(std::string_view text);

// Trim, keep the first kCoachDraftLimit units, trim again.
std::string clip_coach_draft(std::string_view text);

}  // namespace studio
