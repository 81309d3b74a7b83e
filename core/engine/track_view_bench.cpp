// Building the built-in track's view (370 cards, 166 checks, 12 camps) and
// serialising it across the core boundary, as the UI does on a locale change.
#include "api/dispatcher.h"
#include "engine/track_bundle.h"
#include "engine/track_view.h"

#include <benchmark/benchmark.h>

namespace {

// The whole round trip of the UI's call: dispatch, build, serialise.
void BM_BuildTrackViewCall(benchmark::State& state) {
  const std::string args = state.range(0) != 0 ? R"({"locale":"zh-Hans"})"
                                               : R"({"locale":"zh-Hans","includeBundle":false})";
  for (auto _ : state) {
    std::string answer = studio::call("buildTrackView", args);
    benchmark::DoNotOptimize(answer.data());
    state.counters["bytes"] = static_cast<double>(answer.size());
  }
}
BENCHMARK(BM_BuildTrackViewCall)->ArgName("withBundle")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Writing the view's text alone, without the bundle and the envelope.
void BM_BuildTrackView(benchmark::State& state) {
  const studio::TrackBundle* bundle = studio::builtin_track_bundle("communication");
  if (bundle == nullptr) {
    state.SkipWithError("the built-in bundle is not compiled in");
    return;
  }
  for (auto _ : state) {
    std::string view = studio::write_track_view(*bundle, "zh-Hans", {false});
    benchmark::DoNotOptimize(view.data());
  }
}
BENCHMARK(BM_BuildTrackView)->Unit(benchmark::kMillisecond);

}  // namespace
