// Saving and loading learner vaults of 100 KB, 1 MB and 10 MB: the time the
// main thread spends in one command (one write, one flush, one rename).
#include "stores/vault_store.h"

#include "stores/store_test_support.h"

#include <benchmark/benchmark.h>

namespace studio::host {
namespace {

// Builds exactly `size` bytes: the 10-byte opening, whole 16-byte phrases while they fit before
// the closing pair, then "." padding. `size` must be at least 12.
std::string document(std::size_t size) {
  const std::string_view phrase = "练习 practice ";
  std::string doc = "{\"notes\":\"";
  while (doc.size() + phrase.size() + 2 <= size) doc += phrase;
  doc.append(size - 2 - doc.size(), '.');
  return doc + "\"}";
}

void BM_SaveLearnerVault(benchmark::State& state) {
  testing::TempDir tmp;
  auto ctx = testing::make_test_context(tmp.path(), nullptr, nullptr);
  const std::string doc = document(static_cast<std::size_t>(state.range(0)));
  // Every iteration rewrites the same file, so the time includes replacing an existing vault.
  for (auto _ : state) {
    auto r = save_learner_vault(*ctx, "wexo-cn", "user_1", doc);
    if (!r.ok()) state.SkipWithError(r.message().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_LoadLearnerVault(benchmark::State& state) {
  testing::TempDir tmp;
  auto ctx = testing::make_test_context(tmp.path(), nullptr, nullptr);
  (void)save_learner_vault(*ctx, "wexo-cn", "user_1", document(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    auto r = load_learner_vault(*ctx, "wexo-cn", "user_1");
    if (!r.ok()) state.SkipWithError(r.message().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Real time is used because the work is disk I/O, which CPU time would not count.
BENCHMARK(BM_SaveLearnerVault)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLearnerVault)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace studio::host
