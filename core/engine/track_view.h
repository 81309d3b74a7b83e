// Per-locale views of track bundles, and which tracks an edition shows.
#pragma once

#include "api/json.h"
#include "engine/track_bundle.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio {

struct TrackViewOptions {
  // The view carries the bundle itself; callers that already hold it can
  // leave it out to keep the answer small.
  bool include_bundle = true;
};

// The `TrackView` of a bundle in a locale: id, title, shortTitle, tagline,
// badgeSymbol, accentHex, metaDomain, bundle, axes, swipeDeck, scenarioChecks,
// bootcamps.
// Written as JSON text, which is what crosses the core boundary; the Json
// form parses that text (for native callers, which rarely need the whole view).
std::string write_track_view(const TrackBundle& bundle, std::string_view locale,
                             TrackViewOptions options = {});
Json build_track_view(const TrackBundle& bundle, std::string_view locale,
                      TrackViewOptions options = {});

// The error text when an edition ends up without any track.
inline constexpr std::string_view kNoTracksError = "No canonical v3 tracks loaded in catalog.";

struct EditionTracks {
  std::vector<std::pair<const TrackBundle*, std::string>> tracks;  // bundle, view locale
  std::string active_track_id;
};

// Which bundles an edition profile shows, in which locale, and the active one.
// An empty list means start-up must stop with kNoTracksError.
EditionTracks tracks_for_edition(const Json& profile, std::string_view ui_locale,
                                 std::string_view stored_active_track_id,
                                 const TrackRegistry& registry);

// Brand scope for the daily plan: the primary track's `brandScope` (else the
// first candidate's, else "zentrova") and the candidates it admits.
struct BrandScope {
  std::string scope;
  std::vector<std::string> admitted_track_ids;
};
BrandScope resolve_brand_scope(std::string_view primary_track_id,
                               const std::vector<std::string>& candidate_ids,
                               const TrackRegistry& registry);
bool brand_scope_admits(std::string_view scope, std::string_view bundle_scope);

// One question as a scenario check in a locale: {id, axisID, nodeId,
// questionKind, prompt, options [{id, label, score, feedback}], takeaway}, the
// fields of a `scenarioChecks` entry that readers of a single check need.
Json scenario_check(const TrackBundle& bundle, const Json& question, std::string_view locale);

// {title, summary, preBattleChecklist, coachingTip} of a node, read with the
// track's default locale as fallback; an unknown id gives title = the id.
Json node_copy(const TrackBundle& bundle, std::string_view node_id, std::string_view locale);

}  // namespace studio
