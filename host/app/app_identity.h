// Fixed application identity and window configuration of this build.
#pragma once

#include <string_view>

namespace studio::host::identity {

inline constexpr std::string_view kProductName = "语帆";
inline constexpr std::string_view kVersion = "1.2.1";
inline constexpr std::string_view kBundleIdentifier = "com.mirathen.wexo.desktop";
inline constexpr std::string_view kAuthors = "Zentrova AI";
inline constexpr std::string_view kDescription =
    "Zentrova AI & WEXO Cross-Platform Action Learning Studio (v3)";
inline constexpr std::string_view kPackageName = "zentrovaai-desktop";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr int kInitialWidth = 1360;
inline constexpr int kInitialHeight = 860;
inline constexpr int kMinWidth = 1040;
inline constexpr int kMinHeight = 680;

// The UI layer is served from the embedded asset table on this scheme.
inline constexpr std::string_view kAssetScheme = "studio";
inline constexpr std::string_view kStartUrl = "studio://localhost/index.html";

#if defined(__aarch64__)
inline constexpr std::string_view kArch = "aarch64";
#else
inline constexpr std::string_view kArch = "x86_64";
#endif

}  // namespace studio::host::identity
