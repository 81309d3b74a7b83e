/*
 * Tests the command registry through a sample registry whose handlers echo their decoded
 * arguments, so each case compares either the echoed JSON or an exact failure text. A table-driven
 * test covers lookup and decoding faults through call_blocking. Two threaded tests use
 * ThreadedRunner, which starts a real thread per worker task and queues main-thread tasks for the
 * test thread to pump. They check that worker calls overlap, that in-order calls keep call order
 * off the calling thread, and that replies land on the test thread. A last test checks that the
 * shell commands are registered.
 */
#include "app/command_registry.h"
#include "app/host_commands.h"
#include "app/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace studio::host {
namespace {

// A registry shaped like the real one, with handlers that echo their input.
CommandRegistry sample_registry() {
  CommandRegistry r;
  // Echoes only editionId, payload, timeoutMs and headers. Other decoded keys, such as method or
  // url, never show in the expected values.
  auto echo = [](const Args& a) {
    Json out = Json::object();
    if (auto* t = a.text("editionId")) out["editionId"] = *t;
    if (auto* t = a.text("payload")) out["payload"] = *t;
    if (auto v = a.uint64("timeoutMs")) out["timeoutMs"] = *v;
    if (auto* m = a.text_map("headers")) out["headers"] = Json(*m);
    return CommandResult::success(out);
  };
  r.add({"load_auth_session", {{"editionId", ArgType::Text, true}}, RunsOn::Main, echo});
  r.add({"save_auth_session", {{"editionId", ArgType::Text, true}, {"payload", ArgType::Text, false}},
         RunsOn::Main, echo});
  r.add({"save_learner_vault",
         {{"editionId", ArgType::Text, true}, {"accountId", ArgType::Text, true}, {"payload", ArgType::Text, true}},
         RunsOn::Main, echo});
  // The only Worker command here, though call_blocking ignores runs_on and runs it inline.
  r.add({"zv_api_request",
         {{"method", ArgType::Text, true}, {"url", ArgType::Text, true}, {"headers", ArgType::TextMap, true},
          {"body", ArgType::Text, false}, {"timeoutMs", ArgType::UInt64, false}},
         RunsOn::Worker, echo});
  return r;
}

struct Case {
  const char* name;
  const char* command;
  const char* args;
  // "!Command x not found" means a failure whose message is "Command x not found".
  const char* expected;  // JSON value, or the failure text prefixed with "!"
};

TEST(CommandRegistry, DecodesArgumentsWithTheDocumentedFailureTexts) {
  const Case cases[] = {
      {"misspelt name", "load_auth_sesion", R"({})", "!Command load_auth_sesion not found"},
      {"names are case-sensitive", "Load_Auth_Session", R"({})", "!Command Load_Auth_Session not found"},
      {"missing required payload", "save_learner_vault", R"({"editionId":"e","accountId":"a"})",
       "!command save_learner_vault missing required key payload"},
      {"first failing key in table order", "save_learner_vault", R"({"payload":"x"})",
       "!command save_learner_vault missing required key editionId"},
      {"optional payload may be missing", "save_auth_session", R"({"editionId":"e"})", R"({"editionId":"e"})"},
      {"null optional is absent", "save_auth_session", R"({"editionId":"e","payload":null})", R"({"editionId":"e"})"},
      {"null required is missing", "load_auth_session", R"({"editionId":null})",
       "!command load_auth_session missing required key editionId"},
      {"number for text", "load_auth_session", R"({"editionId":5})",
       "!invalid args `editionId` for command `load_auth_session`: invalid type: integer `5`, expected a string"},
      {"bool for text", "load_auth_session", R"({"editionId":true})",
       "!invalid args `editionId` for command `load_auth_session`: invalid type: boolean `true`, expected a string"},
      {"extra keys ignored", "load_auth_session", R"({"editionId":"e","extra":1})", R"({"editionId":"e"})"},
      {"negative timeout", "zv_api_request", R"({"method":"GET","url":"u","headers":{},"timeoutMs":-1})",
       "!invalid args `timeoutMs` for command `zv_api_request`: invalid value: integer `-1`, expected u64"},
      {"header map of non-text", "zv_api_request", R"({"method":"GET","url":"u","headers":{"a":1}})",
       "!invalid args `headers` for command `zv_api_request`: invalid type: integer `1`, expected a string"},
      {"arguments not an object", "load_auth_session", R"([1,2])",
       "!command load_auth_session missing required key editionId"},
      {"full worker call", "zv_api_request",
       R"({"method":"GET","url":"u","headers":{"X":"1"},"timeoutMs":2500})",
       R"({"timeoutMs":2500,"headers":{"X":"1"}})"},
  };
  // Every case goes through call_blocking, so name lookup is tested along with decoding.
  const CommandRegistry r = sample_registry();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Json::parse throws on bad text, so every case's args must be valid JSON.
    auto result = r.call_blocking(c.command, Json::parse(c.args));
    if (c.expected[0] == '!') {
      ASSERT_FALSE(result.ok());
      // `c.expected + 1` skips the leading '!'.
      EXPECT_EQ(result.message(), c.expected + 1);
    } else {
      ASSERT_TRUE(result.ok()) << result.message();
      // Compared as JSON values, so the expected text may differ in spacing from the dump.
      EXPECT_EQ(result.value(), Json::parse(c.expected));
    }
  }
}

// Runs worker tasks on real threads and main tasks on the test thread.
class ThreadedRunner : public TaskRunner {
 public:
  // One std::thread per task, so any number of tasks run at once. They are joined only in the
  // destructor.
  void run_on_worker(std::function<void()> task) override { threads_.emplace_back(std::move(task)); }
  // Queued under the mutex, then the test thread is woken, since worker threads call this while
  // pump_until may be waiting.
  void run_on_main(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    main_.push_back(std::move(task));
    wake_.notify_all();
  }
  // Runs main-thread tasks until `done` holds or the deadline passes.
  bool pump_until(const std::function<bool()>& done) {
    // After 5 seconds pump_until returns false, so a lost reply fails the ASSERT instead of
    // hanging the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        // The predicate form returns false only if the deadline passes with the queue still empty.
        if (!wake_.wait_until(lock, deadline, [&] { return !main_.empty(); })) return false;
        task = std::move(main_.front());
        // Takes the front, so main tasks run first in, first out.
        main_.erase(main_.begin());
      }
      // Runs outside the lock, so a task may queue further main tasks without deadlock.
      task();
    }
    return true;
  }
  // Joining here, before the members are destroyed, keeps worker threads from using a destroyed
  // mutex in run_on_main.
  ~ThreadedRunner() override {
    for (auto& t : threads_) t.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::function<void()>> main_;
  std::vector<std::thread> threads_;
};

TEST(CommandRegistry, NonNegativeSignedIntegersAreUnsigned) {
  // JSON built in C++ holds 5000 as a signed value; text parses it unsigned.
  auto r = sample_registry().call_blocking(
      "zv_api_request", Json{{"method", "GET"}, {"url", "u"}, {"headers", Json::object()}, {"timeoutMs", 5000}});
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.value()["timeoutMs"], 5000u);
}

TEST(CommandRegistry, WorkerCommandsRunConcurrentlyAndAnswerOnTheMainThread) {
  // Each call waits until both are in flight: they can only finish together.
  std::atomic<int> in_flight{0};
  CommandRegistry r;
  // Spins for up to 3 s and answers true only if the other call started meanwhile. Run one after
  // the other, the first would time out and answer false.
  r.add({"slow", {}, RunsOn::Worker, [&](const Args&) {
           in_flight++;
           auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
           while (in_flight < 2 && std::chrono::steady_clock::now() < deadline) {
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
           }
           return CommandResult::success(in_flight.load() >= 2);
         }});
  ThreadedRunner runner;
  const auto main_thread = std::this_thread::get_id();
  std::vector<Json> answers;
  for (int i = 0; i < 2; ++i) {
    // The reply checks its own thread: run_on_main must have moved it to the test thread.
    r.dispatch("slow", Json::object(), runner, [&](const CommandResult& res) {
      EXPECT_EQ(std::this_thread::get_id(), main_thread);
      answers.push_back(res.value());
    });
  }
  // Pumping the test thread here is the only way replies run, so answers stays empty until then.
  ASSERT_TRUE(runner.pump_until([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[0], true);
  EXPECT_EQ(answers[1], true);
}

// Vault saves and loads: off the main thread, one at a time, in call order,
// so a save never overtakes an earlier one and a load sees every earlier save.
TEST(CommandRegistry, InOrderCommandsRunOffTheMainThreadInCallOrder) {
  struct OrderedRunner : ThreadedRunner {
    // The in-order queue is a WorkerPool built with 1, replacing the default that runs tasks on
    // the calling thread.
    WorkerPool queue{1};
    void run_in_order(std::function<void()> task) override { queue.post(std::move(task)); }
  } runner;
  std::vector<int> ran;  // touched by the queue's one thread only
  CommandRegistry r;
  r.add({"step", {{"n", ArgType::UInt64, true}}, RunsOn::InOrder, [&](const Args& a) {
           // Call 0 sleeps 50 ms. A queue that let later calls start in parallel would then record
           // it after them.
           if (a.uint64("n") == 0u) std::this_thread::sleep_for(std::chrono::milliseconds(50));
           ran.push_back(static_cast<int>(*a.uint64("n")));
           return CommandResult::success();
         }});
  std::vector<int> answered;
  for (int n = 0; n < 20; ++n) {
    // `n` is captured by value, so each reply records its own call number.
    r.dispatch("step", Json{{"n", n}}, runner, [&, n](const CommandResult&) { answered.push_back(n); });
  }
  // Replies only arrive through run_on_main, which queues them for pump_until.
  EXPECT_TRUE(answered.empty());  // nothing ran on the calling (main) thread
  ASSERT_TRUE(runner.pump_until([&] { return answered.size() == 20; }));
  std::vector<int> expected(20);
  for (int n = 0; n < 20; ++n) expected[n] = n;
  // Handler order proves the queue kept call order despite call 0's delay.
  EXPECT_EQ(ran, expected);
  // Replies also keep call order, because each task queues its reply on the main queue as it
  // finishes.
  EXPECT_EQ(answered, expected);
}

TEST(CommandRegistry, RegistersTheShellCommands) {
  CommandRegistry r;
  // No event sink and a restart that fails. The stores stay null, so the system store context is
  // used.
  register_host_commands(r, HostServices{nullptr, [] { return false; }});
  for (const char* name : {"open_external_url", "reveal_in_finder", "restart_app", "get_platform_runtime_info"}) {
    EXPECT_TRUE(r.contains(name)) << name;
  }
}

}  // namespace
}  // namespace studio::host
