// The frame's preference operations on the vault document.
#include "client/edition_profile.h"
#include "shell/locales.h"
#include "shell/studio.h"

namespace studio {
namespace {

// Accepts exactly two ASCII digits whose value is at most max. For example "07" with max 23 reads
// as 7 and passes, "24" fails, and "7" fails on length, so a leading zero is required.
bool two_digits_in(std::string_view s, int max) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
  return (s[0] - '0') * 10 + (s[1] - '0') <= max;
}

// True only for the five-character form HH:MM with an hour of 00 to 23 and a minute of 00 to 59,
// so "24:00" and "7:05" are both refused.
bool is_clock_time(std::string_view s) {
  return s.size() == 5 && s[2] == ':' && two_digits_in(s.substr(0, 2), 23) && two_digits_in(s.substr(3, 2), 59);
}

// A policy counts as locked only when its "kind" string is exactly "locked". A missing policy
// object or kind reads as not locked.
bool locked(const Json& profile, const char* mode_key) {
  return string_or(object_or_empty(profile, mode_key), "kind") == "locked";
}

// Linear search of trackMode.enabledTracks that skips non-string entries. A missing array offers
// no track at all.
bool offers_track(const Json& profile, std::string_view track_id) {
  for (const auto& id : array_or_empty(object_or_empty(profile, "trackMode"), "enabledTracks")) {
    if (id.is_string() && id.get_ref<const std::string&>() == track_id) return true;
  }
  return false;
}

}  // namespace

Result<void> Studio::set_preferences(const Json& args) {
  const Json* blur = member(args, "privacyBlurEnabled");
  const Json* time = member(args, "dailyReminderTime");
  auto language = optional_string(args, "preferredLanguage");
  auto track = optional_string(args, "activeTrackId");
  // Everything is checked before anything changes.
  if (blur != nullptr && !blur->is_boolean()) return Error{"privacyBlurEnabled must be true or false."};
  if (time != nullptr && (!time->is_string() || !is_clock_time(time->get_ref<const std::string&>()))) {
    return Error{"dailyReminderTime must be a time of day as HH:MM."};
  }
  // A language or track under a locked policy is dropped silently rather than refused, so the call
  // still succeeds and the stored value stays. Only an unlocked value is validated.
  const bool set_language = language && !locked(profile_, "localePolicy");
  if (set_language && !is_supported_locale(*language)) return Error{"Unsupported language: " + *language};
  const bool set_track = track && !locked(profile_, "trackMode");
  if (set_track && !offers_track(profile_, *track)) {
    return Error{"This edition does not offer the track " + *track + "."};
  }

  if (blur != nullptr) vault_.set_value("privacyBlurEnabled", *blur);
  if (time != nullptr) vault_.set_value("dailyReminderTime", *time);
  if (set_language) vault_.set_value("preferredLanguage", *language);
  // Switching track also moves the person kernel's primary focus. A vault without a personKernel
  // object starts from a default-constructed kernel.
  if (set_track) {
    vault_.set_value("activeTrackId", *track);
    PersonKernel kernel = vault_.value("personKernel").is_object() ? vault_.kernel() : PersonKernel{};
    kernel.primaryFocusTrackId = *track;
    vault_.set_kernel(kernel);
  }
  // changed() is called only when at least one value was written, so a call whose fields were all
  // absent or locked notifies nothing.
  if (blur != nullptr || time != nullptr || set_language || set_track) changed();
  return {};
}

}  // namespace studio
