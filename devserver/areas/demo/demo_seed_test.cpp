// The demo seed over a quiet server (as the tests run it): the demo account
// and codes are made and kept, but no secret reaches the console text.
#include "areas/demo/demo_seed.h"
#include "test_backend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace studio::devserver {
namespace {

Json read_json(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  auto parsed = parse_json(s.str());
  return parsed ? *parsed : Json();
}

TEST(DemoSeed, AQuietServerPrintsNoPasswordAndNoCode) {
  testing::TestBackend server;
  const std::string printed = seed_demo_data(server.backend().services());
  const Json account = read_json(server.data_dir() / "demo-account.json");
  const Json codes = read_json(server.data_dir() / "demo-codes.json");
  const std::string password = string_or(account, "password");
  ASSERT_FALSE(password.empty());
  for (const std::string secret : {password, string_or(codes, "camp"), string_or(codes, "membership")}) {
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(printed.find(secret), std::string::npos) << printed;
  }
  EXPECT_NE(printed.find("demo-account.json"), std::string::npos) << printed;

  // The kept password signs in, and a second start keeps it.
  seed_demo_data(server.backend().services());
  EXPECT_EQ(string_or(read_json(server.data_dir() / "demo-account.json"), "password"), password);
  const auto login = server.post("/api/mobile/v1/account/login",
                                 {{"identifier", string_or(account, "email")}, {"password", password}});
  EXPECT_EQ(login.status, 200) << login.body;
}

}  // namespace
}  // namespace studio::devserver
