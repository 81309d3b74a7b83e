// Per-edition configuration compiled into both the studio core and the native
// host: backend and portal addresses (the host's allow-list is derived from
// them) and the China edition's legal footer. Change them here only.
#pragma once

#include <string_view>

namespace studio::editions {

inline constexpr std::string_view kAppVersion = "1.2.1";

inline constexpr std::string_view kChinaApiBaseUrl = "https://api.wexo.cn";
inline constexpr std::string_view kChinaWebPortalUrl = "https://www.wexo.cn";
inline constexpr std::string_view kGlobalApiBaseUrl = "https://api.zentrova.ai";
inline constexpr std::string_view kGlobalWebPortalUrl = "https://www.zentrova.ai";
// The global edition's second, shorter brand domain (API form "api." + it).
inline constexpr std::string_view kGlobalShortBrandDomain = "zentr.ai";

struct LegalFooter {
  std::string_view entity_name;
  std::string_view credit_code;
  std::string_view icp_number;
  std::string_view app_beian_number;
  std::string_view support_email;
};

inline constexpr LegalFooter kChinaLegalFooter{
    "上海语帆智能科技有限公司",
    "91310115MA1K4XQ27D",
    "沪ICP备2024031876号-1",
    "沪ICP备2024031876号-3A",
    "support@wexo.cn",
};

}  // namespace studio::editions
