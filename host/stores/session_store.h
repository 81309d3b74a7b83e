// The session store: the public part of a login session in a per-edition
// file, its two bearer tokens in the keychain (or in memory when the
// keychain refuses them), with migration of older layouts.
#pragma once

#include "app/command_registry.h"
#include "stores/credential_fallback.h"
#include "stores/store_context.h"

#include "api/result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace studio::host {

inline constexpr std::string_view kWexoKeychainService = "com.mirathen.wexo.desktop.credentials";
// Also where earlier versions kept China-edition tokens.
inline constexpr std::string_view kLegacyKeychainService = "com.zentrovaai.studio.credentials";

std::string_view keychain_service_for_edition(std::string_view edition_id);
std::string keychain_account_for_edition(std::string_view edition_id);

// Compact JSON, `accessToken` then `refreshToken`, absent ones left out.
std::string encode_token_secret(const KeychainTokenSecret& secret);
// Absent when the text is not a JSON object; missing or non-text keys are absent tokens.
std::optional<KeychainTokenSecret> decode_token_secret(std::string_view text);

struct SplitSession {
  nlohmann::json metadata;  // keys kept in ascending order
  KeychainTokenSecret secret;
  bool has_tokens = false;
};

// Parses the session text and takes the two tokens out (trimmed, only when
// not blank). Fails with "Invalid session JSON: …" or
// "Session payload must be a JSON object".
Result<SplitSession> split_session_tokens(std::string_view text);

// The session file path, its directory made owner-only.
Result<std::filesystem::path> session_file_path(const StoreContext& ctx, std::string_view edition_id);

// The keychain routines: storing falls back to memory, reading finds the
// edition's secret, the legacy one or the memory copy; none of them fail.
void store_session_secret(const StoreContext& ctx, std::string_view edition_id,
                          const KeychainTokenSecret& secret);
void delete_session_secret(const StoreContext& ctx, std::string_view edition_id);
std::optional<KeychainTokenSecret> find_session_secret(const StoreContext& ctx, std::string_view edition_id);

// The two commands; `payload` absent means clear.
CommandResult load_auth_session(const StoreContext& ctx, std::string_view edition_id);
CommandResult save_auth_session(const StoreContext& ctx, std::string_view edition_id,
                                const std::string* payload);

// Trims white space (ASCII and Unicode) at both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view text);

}  // namespace studio::host
