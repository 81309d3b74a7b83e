// Dispatcher entries of the explore feed and the explore screen's rules.
// Bundle-reading entries take `bundle` or `trackId` (see engine/bundle_arg.h).
//   computeExploreFeed  {bundle|trackId, trackState?, personKernel?, locale?, actor?, now}
//                       -> {actKind, actTargetCount, cards, requiresRoleCapsule, mirrorReveal}
//   cardArt             {trackId, pillarCode, scenario?, prompt?} -> path | null
//   cardRevealPlan      {scenario, prompt} -> {totalMs, pauseMs, scenarioMs, promptMs, scenarioChars, promptChars, tickMs}
//   revealedChars       {elapsedMs, durationMs, length} -> number
//   sliderPosition      {x, left, width} -> {position, stopIndex}
//   sliderStopIndex     {position} -> number
//   dwellStep           {tracker?, event: start|tick|interaction|blur|hidden|focus|visible, now} -> tracker
//   dwellRead           {tracker, now} -> {activeDwellMs, afkCount, postAfkMs}
//   choiceLabel         {card, rawU, locale?} -> text
//   exploreAnswerRecord {card, directionLabel, rawU, activeDwellMs, locale?} -> answer record
//   actKey              {trackId, currentActIndex} -> text
//   actInsightDue       {actTargetCount, records, alreadyRequested?} -> bool
//   readActInsight      {data} -> {insight, source, aiContentLabel} | null
//   actCompleteCard     {actKind, actNumber, actKey, trackId, locale, illuminatedCount, litNodeTitles,
//                        records, insight?, rolesConfirmed, requiresRoleCapsule, rolePickerSkipped} -> card
//   actCounter          {target, count, complete} -> "NN/NN"
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "engine/bundle_arg.h"
#include "engine/card_reveal.h"
#include "engine/discover_args.h"
#include "engine/dwell_tracker.h"
#include "engine/explore_act.h"
#include "engine/explore_feed.h"

namespace studio {

using namespace discover;

void register_explore_functions(FunctionTable& table) {
  table.add("computeExploreFeed", [](const Json& args) -> CoreResult {
    BundleArg arg(args);
    auto bundle = arg.get();
    if (!bundle) return bundle.error();
    const TrackState track = track_state_arg(args, **bundle);
    const auto kernel = kernel_arg(args, **bundle);
    FeedInputs in{**bundle, track, kernel ? &*kernel : nullptr, locale_arg(args), string_or(args, "actor"),
                  number_or(args, "now", 0)};
    return CoreResult(feed_to_json(compute_explore_feed(in), in));
  });

  table.add("cardArt", [](const Json& args) -> CoreResult {
    auto art = card_art(string_or(args, "trackId"), string_or(args, "pillarCode"), string_or(args, "scenario"),
                        string_or(args, "prompt"));
    return CoreResult(art ? Json(*art) : Json(nullptr));
  });

  table.add("cardRevealPlan", [](const Json& args) -> CoreResult {
    return CoreResult(to_json(reveal_plan(string_or(args, "scenario"), string_or(args, "prompt"))));
  });
  table.add("revealedChars", [](const Json& args) -> CoreResult {
    return CoreResult(revealed_chars(number_or(args, "elapsedMs", 0), number_or(args, "durationMs", 0),
                                         integer_or(args, "length", 0)));
  });

  table.add("sliderPosition", [](const Json& args) -> CoreResult {
    const double position =
        slider_position(number_or(args, "x", 0), number_or(args, "left", 0), number_or(args, "width", 0));
    return CoreResult(Json{{"position", position}, {"stopIndex", slider_stop_index(position)}});
  });
  table.add("sliderStopIndex", [](const Json& args) -> CoreResult {
    return CoreResult(slider_stop_index(number_or(args, "position", 0)));
  });

  table.add("dwellStep", [](const Json& args) -> CoreResult {
    auto event = dwell_event_from_text(string_or(args, "event"));
    if (!event) return Error{"dwellStep needs an `event`: start, tick, interaction, blur, hidden, focus or visible."};
    const Json* now = member(args, "now");
    if (now == nullptr || !now->is_number()) return Error{"dwellStep needs a number `now` (epoch ms)."};
    DwellTracker t = dwell_from_json(object_or_empty(args, "tracker"));
    return CoreResult(to_json(dwell_step(t, *event, now->get<double>())));
  });
  table.add("dwellRead", [](const Json& args) -> CoreResult {
    DwellReading r = dwell_read(dwell_from_json(object_or_empty(args, "tracker")), number_or(args, "now", 0));
    return CoreResult(Json{{"activeDwellMs", js_number(r.activeDwellMs)},
                               {"afkCount", r.afkCount},
                               {"postAfkMs", r.postAfkMs ? js_number(*r.postAfkMs) : Json(nullptr)}});
  });

  table.add("choiceLabel", [](const Json& args) -> CoreResult {
    return CoreResult(choice_label(object_or_empty(args, "card"), number_or(args, "rawU", 0.5), locale_arg(args)));
  });
  table.add("exploreAnswerRecord", [](const Json& args) -> CoreResult {
    return CoreResult(answer_record(object_or_empty(args, "card"), string_or(args, "directionLabel"),
                                        number_or(args, "rawU", 0.5), number_or(args, "activeDwellMs", 0),
                                        locale_arg(args)));
  });
  table.add("actKey", [](const Json& args) -> CoreResult {
    return CoreResult(act_key(string_or(args, "trackId"), integer_or(args, "currentActIndex", 0)));
  });
  table.add("actInsightDue", [](const Json& args) -> CoreResult {
    return CoreResult(should_request_act_insight(integer_or(args, "actTargetCount", 0),
                                                     array_or_empty(args, "records"),
                                                     bool_or(args, "alreadyRequested", false)));
  });
  table.add("readActInsight", [](const Json& args) -> CoreResult {
    const Json* data = member(args, "data");
    return CoreResult(data != nullptr ? read_act_insight(*data) : Json(nullptr));
  });
  table.add("actCompleteCard", [](const Json& args) -> CoreResult { return CoreResult(act_complete_card(args)); });
  table.add("actCounter", [](const Json& args) -> CoreResult {
    return CoreResult(act_counter(integer_or(args, "target", 10), integer_or(args, "count", 0),
                                      bool_or(args, "complete", false)));
  });
}

}  // namespace studio
