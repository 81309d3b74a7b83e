// Dispatcher entries of the track bundle, track views and locale lookups.
//
// A function that reads one bundle takes either `bundle` (a bundle document,
// for tests and tools) or `trackId` (an entry of the built-in registry,
// "communication" when absent). `tracksForEdition` and `brandScope` take an
// optional `bundles` map (track id → bundle document) that replaces the
// built-in registry.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "api/json_writer.h"
#include "engine/bundle_arg.h"
#include "engine/localized_text.h"
#include "engine/track_bundle.h"
#include "engine/track_view.h"

namespace studio {
namespace {

std::string locale_arg(const Json& args) { return string_or(args, "locale", "en"); }

}  // namespace

void register_track_functions(FunctionTable& table) {
  table.add("normalizeLocale",
            [](const Json& args) -> CoreResult { return normalize_locale(string_or(args, "tag")); });

  table.add("localizedText", [](const Json& args) -> CoreResult {
    const Json* rec = localized_text(object_or_empty(args, "i18n"), string_or(args, "locale"),
                                     string_or(args, "fallbackLocale", "en"));
    return rec != nullptr ? *rec : Json(nullptr);
  });

  table.add("trackBadge", [](const Json& args) -> CoreResult {
    TrackBadge badge = track_badge(string_or(args, "trackId"));
    return Json{{"accentHex", badge.accent_hex}, {"badgeSymbol", badge.badge_symbol}};
  });

  table.add("builtinTrackIds", [](const Json&) -> CoreResult {
    Json ids = Json::array();
    for (const auto& id : builtin_track_ids()) ids.push_back(id);
    return ids;
  });

  // {trackId?} → the normalised bundle, for callers that keep it once and ask
  // for views without it (`includeBundle: false`).
  table.add("trackBundle", [](const Json& args) -> CoreResult {
    const BundleArg arg(args);
    const Result<const TrackBundle*> bundle = arg.get();
    if (!bundle) return bundle.error();
    return CoreValue::json_text((*bundle)->doc_text());
  });

  // {bundle | trackId, locale, includeBundle?} → TrackView
  table.add("buildTrackView", [](const Json& args) -> CoreResult {
    const BundleArg arg(args);
    const Result<const TrackBundle*> bundle = arg.get();
    if (!bundle) return bundle.error();
    return CoreValue::json_text(
        write_track_view(**bundle, locale_arg(args), {bool_or(args, "includeBundle", true)}));
  });

  // {profile, locale, activeTrackId?, includeBundle?, bundles?} → {activeTrackId, tracks}
  table.add("tracksForEdition", [](const Json& args) -> CoreResult {
    TrackRegistry registry = registry_arg(args);
    EditionTracks chosen = tracks_for_edition(object_or_empty(args, "profile"), locale_arg(args),
                                              string_or(args, "activeTrackId"), registry);
    if (chosen.tracks.empty()) return Error{std::string(kNoTracksError)};
    const TrackViewOptions options{bool_or(args, "includeBundle", true)};
    JsonWriter w;
    w.begin_object().field("activeTrackId", chosen.active_track_id).key("tracks").begin_array();
    for (const auto& [bundle, locale] : chosen.tracks) w.raw(write_track_view(*bundle, locale, options));
    return CoreValue::json_text(w.end_array().end_object().take());
  });

  // {primaryTrackId?, trackIds?, bundles?} → {scope, admittedTrackIds}
  table.add("brandScope", [](const Json& args) -> CoreResult {
    TrackRegistry registry = registry_arg(args);
    std::vector<std::string> candidates;
    if (const Json* ids = member(args, "trackIds"); ids != nullptr && ids->is_array()) {
      for (const auto& id : *ids) {
        if (id.is_string()) candidates.push_back(id.get<std::string>());
      }
    } else {
      candidates = registry.ids();
    }
    BrandScope scope = resolve_brand_scope(string_or(args, "primaryTrackId"), candidates, registry);
    Json admitted = Json::array();
    for (const auto& id : scope.admitted_track_ids) admitted.push_back(id);
    return Json{{"scope", scope.scope}, {"admittedTrackIds", std::move(admitted)}};
  });

  // {bundle | trackId, nodeId, locale} → {title, summary, preBattleChecklist, coachingTip}
  table.add("nodeCopy", [](const Json& args) -> CoreResult {
    const BundleArg arg(args);
    const Result<const TrackBundle*> bundle = arg.get();
    if (!bundle) return bundle.error();
    return node_copy(**bundle, string_or(args, "nodeId"), locale_arg(args));
  });
}

}  // namespace studio
