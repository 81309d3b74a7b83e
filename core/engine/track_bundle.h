// The content bundle of one skill track, read defensively, and the built-in
// bundle registry with the track badge table.
#pragma once

#include "api/json.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace studio {

// A bundle whose document is normalised on load: every documented key is
// present with its documented type (a missing or wrong-typed value takes its
// fallback), keys in the documented order, descriptive fields carried
// unchanged. Readers can therefore index `doc` without further type checks.
struct TrackBundle {
  Json doc;
  std::unordered_map<std::string, std::size_t> node_index;  // node id → position in nodes

  const Json& track() const { return doc["track"]; }
  const Json& pillars() const { return doc["pillars"]; }
  const Json& nodes() const { return doc["nodes"]; }
  const Json& explore_cards() const { return doc["exploreCards"]; }
  const Json& quiz_questions() const { return doc["quizQuestions"]; }
  const Json& program_links() const { return doc["programLinks"]; }
  // Null when the bundle has no `programsCurriculum`.
  const Json* programs_curriculum() const { return member(doc, "programsCurriculum"); }

  const std::string& id() const { return track()["id"].get_ref<const std::string&>(); }
  const std::string& default_locale() const {
    return track()["defaultLocale"].get_ref<const std::string&>();
  }
  // The node record, or null for an unknown id.
  const Json* node(std::string_view node_id) const;
  // Pillars in ascending `sortOrder` (stable for equal orders).
  std::vector<const Json*> sorted_pillars() const;
  // `doc` as JSON text, serialised on first use and kept (bundles are
  // immutable once loaded; not safe to call from two threads at once).
  const std::string& doc_text() const;

 private:
  mutable std::optional<std::string> doc_text_;
};

// Reads any JSON value as a bundle; never fails (a non-object is an empty
// bundle). Taken by value: pass an rvalue to have its values moved, not copied.
TrackBundle load_track_bundle(Json raw);

// The built-in registry: track id → bundle compiled into the core. Only ids
// whose bundle was present at build time are listed.
const TrackBundle* builtin_track_bundle(std::string_view track_id);
std::vector<std::string> builtin_track_ids();

// A registry is the built-in one or, for tests and tools, a caller-supplied map
// of track id → bundle JSON.
class TrackRegistry {
 public:
  static TrackRegistry builtin();
  static TrackRegistry from_json(const Json& bundles_by_id);

  const TrackBundle* find(std::string_view track_id) const;
  // The built-in bundles are parsed when first looked at, not when a registry
  // (or a studio) is made.
  const std::vector<std::string>& ids() const;

 private:
  bool builtin_ = true;
  std::vector<std::string> ids_;  // supplied bundles only
  std::unordered_map<std::string, std::shared_ptr<const TrackBundle>> owned_;
};

struct TrackBadge {
  std::string accent_hex;
  std::string badge_symbol;
};

// Accent colour and one-character badge of a track id ("#1F4E79"/"✦" if unknown).
TrackBadge track_badge(std::string_view track_id);

}  // namespace studio
