// Dispatcher entries of the growth map. Bundle-reading entries take `bundle`
// or `trackId` (see engine/bundle_arg.h).
//   buildGrowthMap   {bundle|trackId, bootcamps?, trackState?, personKernel?, artifacts?,
//                     enrolledCampIds?, locale?, compareSnapshotId?, now} -> map model (`v3Map`)
//   rankCamps        the same inputs without artifacts -> [{program, score, primaryNodeId,
//                     primaryNodeTitle, moneySavingShieldTriggered, reasonTag}]
//   feelJudgmentBar  {feel?, judgment?, compare?, locale?} -> bar geometry
//   growthMapBookView {sources?, multiTrack?} -> the "By Book TOC" view (engine/growth_map_book.h)
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "api/json_writer.h"
#include "engine/bundle_arg.h"
#include "engine/discover_args.h"
#include "engine/growth_map.h"
#include "engine/growth_map_book.h"
#include "engine/growth_rose.h"

namespace studio {

using namespace discover;

namespace {

std::optional<double> score_arg(const Json& args, std::string_view key) {
  const Json* v = member(args, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

}  // namespace

void register_growth_map_functions(FunctionTable& table) {
  table.add("buildGrowthMap", [](const Json& args) -> CoreResult {
    BundleArg arg(args);
    auto bundle = arg.get();
    if (!bundle) return bundle.error();
    MapArgs map_args(args, **bundle);
    const GrowthMapInputs in = map_args.inputs();
    return CoreValue::json_text(write_growth_map(build_growth_map(in), in));
  });

  table.add("rankCamps", [](const Json& args) -> CoreResult {
    BundleArg arg(args);
    auto bundle = arg.get();
    if (!bundle) return bundle.error();
    MapArgs map_args(args, **bundle);
    map_args.artifacts = Json::array();
    const GrowthMapInputs in = map_args.inputs();
    return CoreValue::json_text(write_ranked_camps(build_growth_map(in).rankedCamps));
  });

  table.add("feelJudgmentBar", [](const Json& args) -> CoreResult {
    JsonWriter w;
    write_feel_judgment_bar(w, score_arg(args, "feel"), score_arg(args, "judgment"), score_arg(args, "compare"),
                            locale_arg(args));
    return CoreValue::json_text(w.take());
  });

  table.add("growthMapBookView", [](const Json& args) -> CoreResult {
    return growth_map_book_view(array_or_empty(args, "sources"), bool_or(args, "multiTrack", false));
  });
}

}  // namespace studio
