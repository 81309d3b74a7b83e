// What the storefront shows: the shelf of the "camps" workspace (chips, the
// matched camp's hero, the pass card and the camp grid) and the membership
// page of the vault. Prices follow the camp price rule; preview-only
// storefronts show badges instead of prices.
#pragma once

#include "api/json.h"

#include <string_view>

namespace studio::camps {

struct StoreContext {
  const Json& commerce;      // the edition profile's `commerce`
  std::string_view edition;  // edition id ("wexo-cn" is the mainland edition)
  std::string_view locale;
  const Json& copy;  // the copy record of the locale
};

// The shelf for the camps of the active track.
//   vault: {enrolledCampIds, proPassActive, campCreditsRemaining, completedDayIds}
//   runtimes: camp id -> CampRuntime; filter "all" | "enrolled"; chip: a chip id
//   {header: {eyebrow, title, lead}, chips: [{id, label, active}],
//    hero: {campId, badge, previewBadge, title, hook, deliverable, action, label} | null,
//    passCard: {...} | null, cards: [{campId, tint, durationLabel, corner, enrolled,
//    resumeDay, title, hook, deliverable}], empty: {title, body} | null, enrolledCount}
Json store_shelf(const StoreContext& ctx, const Json& catalogue, const Json& vault, const Json& runtimes,
                 std::string_view filter, std::string_view chip, std::string_view matched_camp_id);

// The membership page: {title, previewBadge, heading, description, validUntil,
// action: {kind: "camps" | "checkout" | "disabled", label}, benefits: [{title, body}],
// activationCode, termsLink}. `valid_until` is the session's membershipValidUntil.
Json membership_view(const StoreContext& ctx, bool member, long long credits, const Json& valid_until,
                     int timezone_offset);

}  // namespace studio::camps
