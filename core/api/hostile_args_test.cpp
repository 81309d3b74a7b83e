// Every core function must answer hostile arguments with a value or an error
// result, never by aborting (the core runs without exceptions, so a careless
// JSON access would end the whole web view's core). Starting from each
// fixture's arguments, every value in them is replaced in turn by values of
// every other JSON type, and the call must still come back as an envelope.
#include "api/dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using studio::Json;

std::vector<Json> fixture_cases() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(STUDIO_CORE_SOURCE_DIR)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && e.path().parent_path().filename() == "testdata" &&
        name.size() > 11 && name.substr(name.size() - 11) == "_cases.json") {
      files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<Json> cases;
  for (const auto& f : files) {
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = studio::parse_json(text.str());
    if (!doc) continue;
    for (const auto& c : studio::array_or_empty(*doc, "cases")) cases.push_back(c);
  }
  return cases;
}

const std::vector<Json>& replacements() {
  static const std::vector<Json> values = {
      nullptr, true, 0, -1, 1.5, std::numeric_limits<double>::max(), "", "x", Json::array(),
      Json::array({1, "a", nullptr}), Json::object(), Json{{"k", 1}}};
  return values;
}

// JSON pointers of every value in `doc`, breadth first, at most `limit`.
std::vector<Json::json_pointer> value_paths(const Json& doc, size_t limit) {
  std::vector<Json::json_pointer> out;
  std::vector<std::pair<Json::json_pointer, const Json*>> queue{{Json::json_pointer(), &doc}};
  for (size_t i = 0; i < queue.size() && out.size() < limit; ++i) {
    auto [ptr, node] = queue[i];
    if (!ptr.empty()) out.push_back(ptr);
    if (node->is_object()) {
      for (auto it = node->begin(); it != node->end(); ++it) queue.push_back({ptr / it.key(), &it.value()});
    } else if (node->is_array()) {
      for (size_t k = 0; k < node->size() && k < 4; ++k) queue.push_back({ptr / k, &(*node)[k]});
    }
  }
  return out;
}

bool is_envelope(const std::string& answer) {
  auto parsed = studio::parse_json(answer);
  if (!parsed || !parsed->is_object()) return false;
  const Json* ok = studio::member(*parsed, "ok");
  return ok != nullptr && ok->is_boolean();
}

TEST(HostileArguments, EveryFunctionAnswersWrongTypedValuesWithAnEnvelope) {
  size_t calls = 0;
  for (const Json& c : fixture_cases()) {
    const std::string fn = studio::string_or(c, "call");
    if (studio::core_functions().find(fn) == nullptr) continue;
    const Json args = c.contains("args") ? c["args"] : Json::object();
    // Whole-argument replacements first, then each inner value.
    for (const Json& v : replacements()) {
      ASSERT_TRUE(is_envelope(studio::call(fn, v.dump()))) << fn << " with args " << v.dump();
      ++calls;
    }
    for (const auto& path : value_paths(args, 120)) {
      for (const Json& v : replacements()) {
        Json mutated = args;
        mutated[path] = v;
        const std::string text = mutated.dump();
        ASSERT_TRUE(is_envelope(studio::call(fn, text)))
            << fn << ": " << path.to_string() << " = " << v.dump();
        ++calls;
      }
    }
  }
  EXPECT_GT(calls, 0u);
}

TEST(HostileArguments, EveryRegisteredFunctionSurvivesEmptyAndOddArguments) {
  for (const auto& name : studio::core_functions().names()) {
    for (const char* args : {"", "{}", "null", "[]", "{\"bundle\":[]}", "{\"now\":\"soon\"}", "{\"locale\":7}"}) {
      EXPECT_TRUE(is_envelope(studio::call(name, args))) << name << " " << args;
    }
  }
}

}  // namespace
