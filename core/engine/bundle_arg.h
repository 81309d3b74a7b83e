// The track bundle a dispatcher call names: its own `bundle` document (tests
// and tools) or an entry of the built-in registry by `trackId`
// ("communication" when absent).
#pragma once

#include "api/json.h"
#include "api/result.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>

namespace studio {

class BundleArg {
 public:
  explicit BundleArg(const Json& args) {
    if (const Json* b = member(args, "bundle"); b != nullptr && b->is_object()) {
      owned_ = load_track_bundle(*b);
      bundle_ = &*owned_;
      return;
    }
    track_id_ = string_or(args, "trackId", "communication");
    bundle_ = builtin_track_bundle(track_id_);
  }
  BundleArg(const BundleArg&) = delete;  // bundle_ may point into owned_
  BundleArg& operator=(const BundleArg&) = delete;

  // The bundle, or an error naming the unknown built-in track.
  Result<const TrackBundle*> get() const {
    if (bundle_ == nullptr) return Error{"No built-in track bundle for \"" + track_id_ + "\"."};
    return bundle_;
  }

 private:
  std::optional<TrackBundle> owned_;
  const TrackBundle* bundle_ = nullptr;
  std::string track_id_;
};

// The registry a call names: its `bundles` map (track id → bundle document),
// else the built-in one.
inline TrackRegistry registry_arg(const Json& args) {
  const Json* bundles = member(args, "bundles");
  return (bundles != nullptr && bundles->is_object()) ? TrackRegistry::from_json(*bundles) : TrackRegistry::builtin();
}

}  // namespace studio
