/*
 * Pins both host tables to the configured edition addresses, then runs every URL through parse_url
 * and checks it against each flavour. Each case states the answer for both flavours, so a host in
 * neither table must come out false twice. The cases cover scheme, ignored port and query, prefix
 * and suffix lookalikes, a trailing dot, userinfo, other schemes, and Unicode spellings the parser
 * maps to ASCII before the check.
 */
#include "net/allow_list.h"

#include <gtest/gtest.h>

namespace studio::host {
namespace {

TEST(AllowList, TablesFollowTheEditionAddresses) {
  // The vectors are compared whole, so the entry order from build_table is part of what is tested.
  EXPECT_EQ(allowed_api_hosts(Flavour::China), (std::vector<std::string>{"wexo.cn", "api.wexo.cn", "www.wexo.cn"}));
  EXPECT_EQ(allowed_api_hosts(Flavour::Global),
            (std::vector<std::string>{"zentrova.ai", "api.zentrova.ai", "www.zentrova.ai", "zentr.ai",
                                      "api.zentr.ai"}));
}

TEST(AllowList, ExactHttpsHostsOnly) {
  struct Case {
    const char* url;
    bool china;
    bool global;
  } cases[] = {
      {"https://api.wexo.cn/api/mobile/v1/me", true, false},
      {"https://API.WEXO.CN/x", true, false},
      {"https://wexo.cn", true, false},
      {"https://www.wexo.cn/mac/", true, false},
      {"https://api.wexo.cn:8443/x?y#z", true, false},
      {"https://api.zentrova.ai/v1", false, true},
      {"https://zentr.ai", false, true},
      {"https://api.zentr.ai", false, true},
      {"https://www.zentr.ai", false, false},
      {"http://api.wexo.cn/x", false, false},
      {"http://127.0.0.1:8787/api", false, false},
      {"https://127.0.0.1/api", false, false},
      {"https://[::1]/api", false, false},
      {"https://evil.api.wexo.cn/x", false, false},
      {"https://api.wexo.cn.evil.com/x", false, false},
      {"https://xapi.wexo.cn/x", false, false},
      {"https://api.wexo.cn./x", false, false},
      {"https://user:pw@evil.com@api.wexo.cn/", true, false},
      {"wss://api.wexo.cn/socket", false, false},
      {"data:text/plain,api.wexo.cn", false, false},
      {"file:///etc/passwd", false, false},
      // Spellings a browser reads as an allowed host (UTS #46 mapping).
      {"https://api\u3002wexo\u3002cn/x", true, false},                  // ideographic full stops
      {"https://\uff41\uff50\uff49.wexo.cn/x", true, false},               // full-width letters
      {"https://\uff21\uff30\uff29\uff0ewexo\uff0ecn/x", true, false},   // full-width capitals and stops
      {"https://ap\u00adi.wexo.cn/x", true, false},                       // soft hyphen
      {"https://api\u200b.wexo.cn/x", true, false},                      // zero-width space
      {"https://api.%E3%80%82wexo.cn/x", false, false},                   // percent-encoded stop: "api..wexo.cn"
      {"https://api%E3%80%82wexo%E3%80%82cn/x", true, false},
      {"https://\u0430pi.wexo.cn/x", false, false},                      // Cyrillic a: another name
      {"https://api.wexo.cn\u3002evil.com/x", false, false},
      {"https://api.zentr\uff0eai/x", false, true},
  };
  for (const auto& c : cases) {
    auto parsed = parse_url(c.url);
    // Every case must parse, including the mapped Unicode and percent-encoded spellings; refusal
    // here has to come from the allow-list, not from the parser.
    ASSERT_TRUE(parsed.ok()) << c.url << ": " << parsed.error().message;
    EXPECT_EQ(is_allowed_api_url(*parsed, Flavour::China), c.china) << c.url;
    EXPECT_EQ(is_allowed_api_url(*parsed, Flavour::Global), c.global) << c.url;
  }
}

}  // namespace
}  // namespace studio::host
