// Parsing the AI coach's event stream natively: a long reply of small
// `content.delta` events (mixed Chinese and Latin text, as the coach writes),
// fed in network-sized pieces. Reported as bytes per second.
#include "client/coach_stream.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string sample_stream(std::size_t target_bytes) {
  const std::vector<std::string> deltas = {"先说结论：", "周三前能交付，", "只卡在一处——", "财务签字。",
                                           "I'll confirm by Tuesday ", "if it slips, ", "我会提前一天告诉你。"};
  std::string body = "event: message.started\ndata: {\"assistantMessageId\":4242,\"aiGenerated\":true}\n\n";
  for (std::size_t i = 0; body.size() < target_bytes; ++i) {
    body += "event: content.delta\ndata: {\"delta\":\"" + deltas[i % deltas.size()] + "\"}\n\n";
  }
  body += "event: message.completed\ndata: {\"status\":\"completed\"}\n\n";
  return body;
}

void BM_ParseCoachStream(benchmark::State& state) {
  const std::string body = sample_stream(1 << 20);
  const std::size_t piece = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    studio::CoachStreamParser parser;
    for (std::size_t at = 0; at < body.size(); at += piece) parser.feed(std::string_view(body).substr(at, piece));
    studio::Json result = parser.finish();
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ParseCoachStream)->ArgName("piece")->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
