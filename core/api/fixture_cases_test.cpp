// Runs every core/**/testdata/*_cases.json fixture through the dispatcher.
// The WebAssembly build runs the same files (core/tests/wasm/).
#include "api/dispatcher.h"
#include "api/testing/fixture_match.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One fixture case together with the file it came from, used for test labels and failure messages.
struct FixtureCase {
  std::string file;
  studio::Json body;
};

std::vector<FixtureCase> load_all_cases() {
  std::vector<FixtureCase> out;
  std::vector<fs::path> files;
  // Only regular files directly inside a folder named testdata whose names end in "_cases.json"
  // (11 characters) are taken. A name of exactly those 11 characters is excluded by the size
  // check.
  for (const auto& entry : fs::recursive_directory_iterator(STUDIO_CORE_SOURCE_DIR)) {
    const auto name = entry.path().filename().string();
    if (entry.is_regular_file() && entry.path().parent_path().filename() == "testdata" &&
        name.size() > 11 && name.substr(name.size() - 11) == "_cases.json") {
      files.push_back(entry.path());
    }
  }
  // Directory iteration order is unspecified, so sorting keeps case order, and therefore each
  // case's index in its label, stable between runs.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = studio::parse_json(text.str());
    // One broken file is reported as a failure, but the remaining files still load.
    if (!doc) {
      ADD_FAILURE() << "fixture is not valid JSON: " << path;
      continue;
    }
    // A file without a "cases" array contributes no cases.
    for (const auto& c : studio::array_or_empty(*doc, "cases")) {
      out.push_back({path.filename().string(), c});
    }
  }
  return out;
}

// GoogleTest uses this overload to print the parameter in failure output as file and case name.
void PrintTo(const FixtureCase& c, std::ostream* os) {
  *os << c.file << ": " << studio::string_or(c.body, "name");
}

class CoreFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(CoreFixture, AnswersAsRecorded) {
  const auto& c = GetParam().body;
  const studio::Json args = c.contains("args") ? c["args"] : studio::Json::object();
  // The arguments are dumped back to text so each case exercises the full parse path of `call`.
  const std::string answer_text = studio::call(studio::string_or(c, "call"), args.dump());
  auto answer = studio::parse_json(answer_text);
  ASSERT_TRUE(answer.has_value()) << answer_text;
  // check_case gives an empty string when the answer matches the recorded expectation.
  EXPECT_EQ(studio::testing::check_case(c, *answer), "")
      << GetParam().file << ": " << studio::string_or(c, "name");
}

// Drops "_cases.json" and appends the index, then replaces every non-alphanumeric character, since
// GoogleTest names allow only letters, digits and underscores. For example,
// "learner-vault_cases.json" at index 3 becomes "learner_vault_3".
std::string case_label(const ::testing::TestParamInfo<FixtureCase>& info) {
  std::string label = info.param.file.substr(0, info.param.file.size() - 11) + "_" +
                      std::to_string(info.index);
  for (char& ch : label) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return label;
}

INSTANTIATE_TEST_SUITE_P(AllFixtures, CoreFixture, ::testing::ValuesIn(load_all_cases()), case_label);

}  // namespace
