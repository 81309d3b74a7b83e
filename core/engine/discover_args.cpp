/*
 * Turns a dispatcher request's JSON arguments into the discover workspace's learner inputs: a
 * track state, an optional person kernel, a locale and string lists. MapArgs owns every parsed
 * value. The GrowthMapInputs from inputs() points into its kernel, so a MapArgs must outlive the
 * inputs it hands out.
 */
#include "engine/discover_args.h"

#include "camps/camp_catalogue.h"
#include "engine/learner_reducer.h"

namespace studio::discover {

TrackState track_state_arg(const Json& args, const TrackBundle& bundle) {
  // An absent or empty `trackState` object gives a fresh state for the bundle's track instead of
  // parsing nothing.
  const Json& stored = object_or_empty(args, "trackState");
  return stored.empty() ? learner::fresh_track_state(bundle.id()) : track_from_json(stored, bundle.id());
}

std::optional<PersonKernel> kernel_arg(const Json& args, const TrackBundle& bundle) {
  const Json* k = member(args, "personKernel");
  // A kernel given as null or any non-object counts as absent.
  if (k == nullptr || !k->is_object()) return std::nullopt;
  return kernel_from_json(*k, bundle.id());
}

// Falls back to "en" when `locale` is missing.
std::string locale_arg(const Json& args) { return string_or(args, "locale", "en"); }

std::vector<std::string> text_list_arg(const Json& args, std::string_view key) {
  std::vector<std::string> out;
  // Entries that are not strings are dropped without error.
  for (const auto& v : array_or_empty(args, key)) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

MapArgs::MapArgs(const Json& args, const TrackBundle& b)
    : bundle(b),
      track(track_state_arg(args, b)),
      kernel(kernel_arg(args, b)),
      artifacts(array_or_empty(args, "artifacts")),
      enrolled(text_list_arg(args, "enrolledCampIds")),
      locale(locale_arg(args)),
      compareSnapshotId(optional_string(args, "compareSnapshotId")),
      now(number_or(args, "now", 0)) {
  // Assigned in the body because it needs `locale`, which is declared after `bootcamps` and is
  // ready only once the initializer list has run. A given array is used as is.
  const Json* camps = member(args, "bootcamps");
  bootcamps = (camps != nullptr && camps->is_array()) ? *camps : build_camp_catalogue(b, locale);
}

GrowthMapInputs MapArgs::inputs() const {
  return GrowthMapInputs{bundle,    bootcamps, track,  kernel ? &*kernel : nullptr, artifacts, enrolled,
                         locale,    compareSnapshotId, now};
}

}  // namespace studio::discover
