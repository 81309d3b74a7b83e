// Cost of learner actions against vaults of growing ledgers, through the
// dispatcher exactly as the web view calls it (JSON text in and out). One
// explore answer, one quiz batch and one undo must cost the same with 1 000,
// 10 000 or 100 000 events in the ledger; a full replay and the vault's
// serialisation and loading are linear and measured at 100 000 events, the
// save after an answer at 10 000 and 100 000.
// core/engine/learner.bench.mjs measures the same through WebAssembly.
#include "api/dispatcher.h"
#include "engine/iso_time.h"
#include "engine/track_bundle.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>

namespace {

using studio::Json;

constexpr double kT0 = 1767225600000.0;  // 2026-01-01T00:00:00Z
constexpr double kStepMs = 60000;

const Json& bundle() {
  static const Json doc = [] {
    const studio::TrackBundle* b = studio::builtin_track_bundle("communication");
    return b != nullptr ? b->doc : Json::object();
  }();
  return doc;
}

// A learner's history: explore answers over every card, a check every 50 events.
Json history(size_t count) {
  const Json& cards = bundle()["exploreCards"];
  const Json& questions = bundle()["quizQuestions"];
  Json events = Json::array();
  for (size_t i = 0; i < count; ++i) {
    const Json& card = cards[i % cards.size()];
    Json ev{{"operationId", "seed-" + std::to_string(i)},
            {"trackId", "communication"},
            {"nodeId", card["nodeId"]},
            {"createdAt", studio::format_iso_ms(kT0 + static_cast<double>(i) * kStepMs)}};
    if (i % 50 == 49) {
      const Json& q = questions[i % questions.size()];
      ev["eventKind"] = "quiz_batch";
      ev["nodeId"] = q["nodeId"];
      ev["quizScene"] = "recalibration";
      ev["quizAnswers"] = Json::array({Json{{"questionId", q["id"]}, {"selectedOptionIds", {"a", "b"}}}});
    } else {
      ev["eventKind"] = "explore_card";
      ev["cardId"] = card["id"];
      ev["modality"] = card["modality"];
      ev["rawInputU"] = static_cast<double>(i % 5) / 4;
      ev["activeDwellMs"] = 1500 + static_cast<double>(i % 7) * 300;
      ev["afkCount"] = 0;
    }
    events.push_back(std::move(ev));
  }
  return events;
}

Json must(std::string_view name, const Json& args) {
  Json answer = studio::call_json(name, args);
  if (!answer["ok"].get<bool>()) std::abort();
  return answer["value"];
}

// The serialised vault of a learner with `count` events, built once per size.
const std::string& vault_text(size_t count) {
  static std::map<size_t, std::string> texts;
  auto it = texts.find(count);
  if (it != texts.end()) return it->second;
  const Json state = must("ingestEvents", Json{{"bundle", bundle()}, {"events", history(count)}});
  Json vault{{"v3TrackStates", {{"communication", state}}}};
  return texts.emplace(count, vault.dump()).first->second;
}

struct Session {
  size_t ledger = 0;
  double clock = 0;
  size_t serial = 0;
  std::string next_id() { return "bench-" + std::to_string(serial++); }
};

Session& open_vault(size_t count) {
  static Session session;
  if (session.ledger != count) {
    must("studioOpen", Json{{"editionKey", "wexo-cn"}});
    must("studioLoadVault", Json{{"accountKey", "guest"}, {"storedText", vault_text(count)}});
    session.ledger = count;
    session.clock = kT0 + static_cast<double>(count) * kStepMs;
  }
  return session;
}

std::string explore_args(Session& s, const std::string& card_id) {
  s.clock += 1000;
  return Json{{"operationId", s.next_id()}, {"now", s.clock}, {"cardId", card_id}, {"nodeId", ""},
              {"axisId", ""}, {"modality", "binary_swipe"}, {"rawInputU", 1}, {"activeDwellMs", 1800}}
      .dump();
}

void BM_ExploreAnswer(benchmark::State& state) {
  Session& s = open_vault(static_cast<size_t>(state.range(0)));
  const Json& cards = bundle()["exploreCards"];
  size_t i = 0;
  for (auto _ : state) {
    const std::string args = explore_args(s, cards[i++ % cards.size()]["id"].get<std::string>());
    benchmark::DoNotOptimize(studio::call("recordExploreCardV3", args));
  }
}

void BM_QuizBatch(benchmark::State& state) {
  Session& s = open_vault(static_cast<size_t>(state.range(0)));
  const Json& questions = bundle()["quizQuestions"];
  size_t i = 0;
  for (auto _ : state) {
    s.clock += 1000;
    Json answers = Json::array();
    for (int k = 0; k < 3; ++k) {
      answers.push_back(Json{{"questionId", questions[i++ % questions.size()]["id"]}, {"selectedOptionIds", {"b"}}});
    }
    const std::string args =
        Json{{"operationId", s.next_id()}, {"now", s.clock}, {"nodeId", ""}, {"scene", "recalibration"}, {"answers", answers}}
            .dump();
    benchmark::DoNotOptimize(studio::call("submitQuizBatchV3", args));
  }
}

void BM_Undo(benchmark::State& state) {
  Session& s = open_vault(static_cast<size_t>(state.range(0)));
  const Json& cards = bundle()["exploreCards"];
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    studio::call("recordExploreCardV3", explore_args(s, cards[i++ % cards.size()]["id"].get<std::string>()));
    const std::string args = Json{{"operationId", s.next_id()}, {"now", s.clock + 10}}.dump();
    state.ResumeTiming();
    benchmark::DoNotOptimize(studio::call("undoLastSwipe", args));
  }
}

// An event older than the newest one forces a rebuild from the whole ledger.
void BM_ReplayOutOfOrder(benchmark::State& state) {
  Session& s = open_vault(static_cast<size_t>(state.range(0)));
  const Json& card = bundle()["exploreCards"][0];
  for (auto _ : state) {
    Json ev{{"operationId", s.next_id()}, {"eventKind", "explore_card"}, {"trackId", "communication"},
            {"nodeId", card["nodeId"]}, {"cardId", card["id"]}, {"rawInputU", 0},
            {"createdAt", studio::format_iso_ms(kT0 + 30000 + static_cast<double>(s.serial))}};
    benchmark::DoNotOptimize(studio::call("recordEvidenceEvent", Json{{"event", ev}, {"now", s.clock}}.dump()));
  }
  s.ledger = 0;  // the ledger has grown; reload next time
}

void BM_VaultSerialize(benchmark::State& state) {
  open_vault(static_cast<size_t>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string answer = studio::call("studioSerializeVault", "{}");
    bytes = answer.size();
    benchmark::DoNotOptimize(answer);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The studio's save: one explore answer (not timed), then the document as
// bytes beside the answer, as the web view takes it.
void BM_VaultSavePath(benchmark::State& state) {
  Session& s = open_vault(static_cast<size_t>(state.range(0)));
  const Json& cards = bundle()["exploreCards"];
  size_t i = 0;
  std::optional<std::string> text;
  for (auto _ : state) {
    state.PauseTiming();
    studio::call("recordExploreCardV3", explore_args(s, cards[i++ % cards.size()]["id"].get<std::string>()));
    state.ResumeTiming();
    benchmark::DoNotOptimize(studio::call("studioSerializeVault", "{}", studio::TextBeside{"text", std::nullopt, &text}));
  }
  state.counters["bytes"] = text ? static_cast<double>(text->size()) : 0;
}

void BM_VaultLoad(benchmark::State& state) {
  const std::string args =
      Json{{"accountKey", "guest"}, {"storedText", vault_text(static_cast<size_t>(state.range(0)))}}.dump();
  for (auto _ : state) benchmark::DoNotOptimize(studio::call("studioLoadVault", args));
  open_vault(0);  // forget which vault is loaded
}

BENCHMARK(BM_ExploreAnswer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuizBatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Undo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayOutOfOrder)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VaultSerialize)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VaultSavePath)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_VaultLoad)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
