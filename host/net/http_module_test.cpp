#include "net/http_module.h"

#include "stores/store_test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <zlib.h>

#include <fstream>
#include <memory>

namespace studio::host {
namespace {

namespace fs = std::filesystem;

fs::path program_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A real shared object that is not ours (zlib, which this program links).
fs::path foreign_library() {
  Dl_info info{};
  EXPECT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &info), 0);
  return info.dli_fname;
}

TEST(HttpModule, LoadsBesideTheProgramAndMakesAnEngine) {
  auto factory = http_engine_factory();
  ASSERT_TRUE(factory) << factory.error().message;
  std::string error;
  std::unique_ptr<HttpEngine> engine((*factory)(&error));
  ASSERT_NE(engine, nullptr) << error;
  // The same module the second time.
  auto again = http_engine_factory();
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *factory);
  // Loading from the program's folder directly finds the same entry.
  auto direct = load_http_module(program_folder());
  ASSERT_TRUE(direct) << direct.error().message;
  EXPECT_EQ(*direct, *factory);
}

TEST(HttpModule, AFolderWithoutAUsableModuleGivesAClearError) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> place;  // puts (or not) a file at the module's name
    const char* error_part;
  } cases[] = {
      {"missing", [](const fs::path&) {}, "is missing (it belongs beside the program)"},
      {"not a library",
       [](const fs::path& file) { std::ofstream(file) << "not an ELF file\n"; },
       "the HTTP module could not be loaded: "},
      {"another library",
       [](const fs::path& file) { fs::copy_file(foreign_library(), file); },
       "is from another build (it has no studio_http_engine_v1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    c.place(dir.path() / kHttpModuleFile);
    auto loaded = load_http_module(dir.path());
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().message.find(c.error_part), std::string::npos) << loaded.error().message;
  }
}

}  // namespace
}  // namespace studio::host
