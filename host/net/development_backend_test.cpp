#include "net/development_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace studio::host {
namespace {

TEST(DevelopmentBackend, OnlyALoopbackPortRoutesTheEditionHosts) {
  const auto routes = development_connect_to("127.0.0.1:8443");
  EXPECT_NE(std::find(routes.begin(), routes.end(), "api.wexo.cn:443:127.0.0.1:8443"), routes.end());
  EXPECT_NE(std::find(routes.begin(), routes.end(), "www.wexo.cn:443:127.0.0.1:8443"), routes.end());
  for (const char* refused : {"10.0.0.2:8443", "localhost:8443", "127.0.0.1:", "127.0.0.1:84a3", "127.0.0.1", ""}) {
    EXPECT_TRUE(development_connect_to(refused).empty()) << refused;
  }
}

#ifndef STUDIO_DEVELOPMENT_BACKEND
TEST(DevelopmentBackend, BuildsWithoutTheOptionIgnoreTheDevelopmentUpdateKey) {
  ::setenv("STUDIO_DEV_UPDATE_KEY", "/dev/null", 1);
  // /dev/null opens as an empty file, so only the disabled option can explain nullopt here.
  EXPECT_FALSE(development_update_key().has_value());
  ::unsetenv("STUDIO_DEV_UPDATE_KEY");
}
#endif

}  // namespace
}  // namespace studio::host
