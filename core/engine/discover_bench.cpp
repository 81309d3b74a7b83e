// What the discover workspace re-selects after every answer: the explore feed
// and the growth map model of the studio's active track, against vaults whose
// ledgers hold 1 000, 10 000 and 100 000 events. Both are read from the
// in-memory state, so their cost must not grow with the ledger.
// core/engine/discover.bench.mjs measures the same through WebAssembly.
// The map's two steps are also timed apart for a new learner: building the
// model, and writing it as the text the screens read.
#include "api/dispatcher.h"
#include "camps/camp_catalogue.h"
#include "engine/growth_map.h"
#include "engine/learner_reducer.h"
#include "engine/track_bundle.h"

#include <benchmark/benchmark.h>

namespace {

using studio::Json;

constexpr double kT0 = 1767225600000.0;  // 2026-01-01T00:00:00Z

const Json& cards() {
  static const Json list = [] {
    const studio::TrackBundle* b = studio::builtin_track_bundle("communication");
    return b != nullptr ? b->doc["exploreCards"] : Json::array();
  }();
  return list;
}

const Json& questions() {
  static const Json list = [] {
    const studio::TrackBundle* b = studio::builtin_track_bundle("communication");
    return b != nullptr ? b->doc["quizQuestions"] : Json::array();
  }();
  return list;
}

struct Learner {
  size_t ledger = 0;
  size_t serial = 0;
  double clock = kT0;

  // One more answer through the studio's own operations: an explore card, or
  // every 50th action a three-question check.
  void act() {
    clock += 60000;
    const std::string id = "bench-" + std::to_string(serial);
    if (serial % 50 == 49) {
      Json answers = Json::array();
      for (size_t k = 0; k < 3; ++k) {
        answers.push_back(Json{{"questionId", questions()[(serial + k) % questions().size()]["id"]},
                               {"selectedOptionIds", {"b"}}});
      }
      studio::call("submitQuizBatchV3", Json{{"operationId", id}, {"now", clock}, {"nodeId", ""},
                                             {"scene", "recalibration"}, {"answers", answers}}
                                            .dump());
    } else {
      const Json& card = cards()[serial % cards().size()];
      studio::call("recordExploreCardV3", Json{{"operationId", id}, {"now", clock}, {"cardId", card["id"]},
                                               {"nodeId", card["nodeId"]}, {"axisId", ""}, {"modality", card["modality"]},
                                               {"rawInputU", static_cast<double>(serial % 5) / 4},
                                               {"activeDwellMs", 1500 + static_cast<double>(serial % 7) * 300}}
                                              .dump());
    }
    ++serial;
  }
};

Learner& learner_with(size_t events) {
  static Learner learner;
  if (learner.ledger != events) {
    studio::call("studioOpen", R"({"editionKey":"wexo-cn"})");
    studio::call("studioLoadVault", R"({"accountKey":"guest","storedText":null})");
    learner = Learner{};
    while (learner.serial < events) learner.act();
    learner.ledger = events;
  }
  return learner;
}

std::string view_args(const Learner& l) {
  return Json{{"locale", "zh-Hans"}, {"actor", "guest:bench"}, {"now", l.clock}}.dump();
}

// Each iteration: one answer (not timed) moves the version, then the selector
// computes anew, as the screens do after every answer.
void select_after_answer(benchmark::State& state, const char* selector) {
  Learner& l = learner_with(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    l.act();
    const std::string args = view_args(l);
    state.ResumeTiming();
    benchmark::DoNotOptimize(studio::call(selector, args));
  }
  // The ledger is now a few events longer than its nominal size, which a
  // flat cost does not notice; the next run at this size reuses it.
}

void BM_ExploreFeedAfterAnswer(benchmark::State& state) { select_after_answer(state, "studioExploreFeed"); }
void BM_GrowthMapAfterAnswer(benchmark::State& state) { select_after_answer(state, "studioGrowthMap"); }

BENCHMARK(BM_ExploreFeedAfterAnswer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrowthMapAfterAnswer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The growth map's inputs for a learner with no evidence yet.
struct FreshMapInputs {
  const studio::TrackBundle* bundle = studio::builtin_track_bundle("communication");
  Json camps = studio::build_camp_catalogue(*bundle, "zh-Hans");
  studio::TrackState track = studio::learner::fresh_track_state("communication");
  Json artifacts = Json::array();
  studio::discover::GrowthMapInputs inputs{*bundle, camps, track, nullptr, artifacts, {}, "zh-Hans", std::nullopt, kT0};
};

void BM_GrowthMapBuildFresh(benchmark::State& state) {
  const FreshMapInputs fresh;
  for (auto _ : state) benchmark::DoNotOptimize(studio::discover::build_growth_map(fresh.inputs));
}

void BM_GrowthMapWriteFresh(benchmark::State& state) {
  const FreshMapInputs fresh;
  const auto map = studio::discover::build_growth_map(fresh.inputs);
  for (auto _ : state) benchmark::DoNotOptimize(studio::discover::write_growth_map(map, fresh.inputs));
}

BENCHMARK(BM_GrowthMapBuildFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrowthMapWriteFresh)->Unit(benchmark::kMicrosecond);

}  // namespace
