/*
 * Keeps a login session split in two: its JSON metadata goes to a per-edition file under the app
 * data folder, and its access and refresh tokens go to the keychain, or to the memory fallback
 * when the keychain does not take them. split_session_tokens parses a payload and takes the tokens
 * out. save_auth_session stores them through store_session_secret before it writes the file.
 * load_auth_session reads the file, moves any tokens found in it to the keychain, then joins the
 * secret from find_session_secret back in. The sanitized edition id names the file, the keychain
 * account and the fallback key, and the raw id picks the keychain service.
 */
#include "stores/session_store.h"

#include "net/json_depth.h"
#include "net/json_fault.h"
#include "stores/private_files.h"

#include <algorithm>
#include <cctype>

namespace studio::host {
namespace fs = std::filesystem;

namespace {

// These are the code points of the Unicode White_Space property: tab through carriage return,
// space, NEL, no-break space and the other space and line separators.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the scalar value of a well-formed UTF-8 sequence of known length.
char32_t decode(std::string_view seq) {
  // The masks drop the length marker of the lead byte and the 10 prefix of each continuation byte.
  // For C2 A0, the two-byte case gives ((0xC2 & 0x1F) << 6) | (0xA0 & 0x3F) = 0x80 | 0x20 = 0xA0.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(seq[i]); };
  switch (seq.size()) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3: return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    default: return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
  }
}

// The high bits of the lead byte give the sequence length. Any other byte counts as 4, and
// trim_white_space clamps that to the bytes that remain.
std::size_t lead_length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  return 4;
}

// The token of a removed key: a text that is not blank, trimmed.
std::optional<std::string> token_of(const nlohmann::json& value) {
  // Non-string values such as null or 5, and blank strings, give no token; the caller erases the
  // key all the same.
  if (!value.is_string()) return std::nullopt;
  std::string_view trimmed = trim_white_space(value.get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Why writing JSON failed, without the text: the library names the first
// byte that is not UTF-8 by position and value, and the value may be part of
// a token.
std::string dump_fault(const std::exception& e) {
  // Everything up to the first "] " and everything from ": 0x" on is dropped, so the reason stays
  // and the byte value goes.
  std::string_view what = e.what();
  if (auto bracket = what.find("] "); bracket != std::string_view::npos) what.remove_prefix(bracket + 2);
  if (auto value = what.find(": 0x"); value != std::string_view::npos) what = what.substr(0, value);
  return std::string(what);
}

// The file stem, the keychain account suffix and the fallback key all come from this one call, so
// they agree for every edition.
std::string sanitized_edition(std::string_view edition_id) { return sanitize_segment(edition_id); }

// This is absent when there is no keychain, no item, or an item that does not decode to an object.
// An unreadable item therefore reads as missing, and the lookup moves on to the next source.
std::optional<KeychainTokenSecret> read_secret(const StoreContext& ctx, std::string_view service,
                                               const std::string& account) {
  if (!ctx.keychain) return std::nullopt;
  auto text = ctx.keychain->read(service, account);
  if (!text) return std::nullopt;
  return decode_token_secret(*text);
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    // Whole code points are stripped from the front. The min keeps a lead byte that promises more
    // bytes than remain inside the view.
    const std::size_t len = std::min(lead_length(static_cast<unsigned char>(text.front())), text.size());
    if (!is_white_space(decode(text.substr(0, len)))) break;
    text.remove_prefix(len);
  }
  while (!text.empty()) {
    // The loop steps back over 10xxxxxx continuation bytes to the last lead byte, then decodes
    // that code point and drops it if it is white space; a trailing C2 A0 goes as one unit.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (!is_white_space(decode(text.substr(start)))) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

// The match ignores case. "WEXO-locked" lowers to "wexo-locked", which contains "wexo", so it gets
// kWexoKeychainService. Every other id, the empty one included, gets the legacy service.
std::string_view keychain_service_for_edition(std::string_view edition_id) {
  std::string lower(edition_id);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("wexo") != std::string::npos ? kWexoKeychainService : kLegacyKeychainService;
}

// The account is "session:" plus the sanitized id: "session:guest" for "" and "session:___x" for
// "../x".
std::string keychain_account_for_edition(std::string_view edition_id) {
  return "session:" + sanitized_edition(edition_id);
}

std::string encode_token_secret(const KeychainTokenSecret& secret) {
  // ordered_json keeps insertion order, so accessToken comes first; with neither token set the
  // result is "{}".
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (secret.access_token) out["accessToken"] = *secret.access_token;
  if (secret.refresh_token) out["refreshToken"] = *secret.refresh_token;
  return out.dump();
}

std::optional<KeychainTokenSecret> decode_token_secret(std::string_view text) {
  // The depth check runs before the parse, so text nested too deep never reaches the parser. The
  // parse itself does not throw, and a failure or a non-object gives absent.
  if (json_nesting_exceeds(text)) return std::nullopt;
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  KeychainTokenSecret secret;
  // A key that is missing or not a string leaves its token absent, and other keys are ignored.
  if (auto it = value.find("accessToken"); it != value.end() && it->is_string()) {
    secret.access_token = it->get<std::string>();
  }
  if (auto it = value.find("refreshToken"); it != value.end() && it->is_string()) {
    secret.refresh_token = it->get<std::string>();
  }
  return secret;
}

Result<SplitSession> split_session_tokens(std::string_view text) {
  SplitSession split;
  // nlohmann::json keeps object keys sorted, so whatever remains of the payload dumps in ascending
  // key order.
  if (json_nesting_exceeds(text)) return Error{"Invalid session JSON: nesting too deep"};
  split.metadata = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Position and kind only: the text holds the tokens.
  if (split.metadata.is_discarded()) return Error{"Invalid session JSON: " + json_fault(text)};
  if (!split.metadata.is_object()) return Error{"Session payload must be a JSON object"};
  // For each token key present, token_of fills the slot and the key is erased even when no token
  // came of it. {"accessToken":"  tok  ","refreshToken":""} yields "tok", no refresh token, and
  // neither key in the metadata.
  for (auto [key, slot] : {std::pair{"accessToken", &split.secret.access_token},
                           std::pair{"refreshToken", &split.secret.refresh_token}}) {
    auto it = split.metadata.find(key);
    if (it == split.metadata.end()) continue;
    *slot = token_of(*it);
    split.metadata.erase(it);
  }
  // Save uses this flag to choose between storing and deleting the secret; load uses it to tell
  // that the file itself held tokens.
  split.has_tokens = split.secret.access_token || split.secret.refresh_token;
  return split;
}

Result<fs::path> session_file_path(const StoreContext& ctx, std::string_view edition_id) {
  // The folder is resolved and made owner-only before the path comes back, so a failure here ends
  // either command before any keychain or file change.
  auto base = resolve_app_data_dir(ctx);
  if (!base) return base.error();
  const fs::path dir = *base / "sessions";
  if (auto made = ensure_private_dir(dir); !made) return made.error();
  return dir / (sanitized_edition(edition_id) + ".json");
}

void store_session_secret(const StoreContext& ctx, std::string_view edition_id,
                          const KeychainTokenSecret& secret) {
  const std::string key = sanitized_edition(edition_id);
  std::string encoded = encode_token_secret(secret);
  // stored is false when there is no keychain or when the store call reports failure.
  bool stored = ctx.keychain &&
                ctx.keychain->store(keychain_service_for_edition(edition_id),
                                    keychain_account_for_edition(edition_id), encoded)
                    .ok();
  // The encoded text holds the tokens, so it is zeroed as soon as the keychain call has returned.
  std::fill(encoded.begin(), encoded.end(), '\0');
  if (!ctx.fallback) return;
  // When the keychain has the secret, any memory copy is dropped; otherwise the secret goes to
  // memory, which find_session_secret reads last.
  if (stored) {
    ctx.fallback->erase(key);
  } else {
    ctx.fallback->put(key, secret);
  }
}

void delete_session_secret(const StoreContext& ctx, std::string_view edition_id) {
  const std::string account = keychain_account_for_edition(edition_id);
  const std::string_view service = keychain_service_for_edition(edition_id);
  // Results of remove are ignored, so an absent item is not an error. The legacy item is removed
  // too, because find_session_secret would otherwise copy it forward again.
  if (ctx.keychain) {
    (void)ctx.keychain->remove(service, account);
    if (service != kLegacyKeychainService) (void)ctx.keychain->remove(kLegacyKeychainService, account);
  }
  if (ctx.fallback) ctx.fallback->erase(sanitized_edition(edition_id));
}

std::optional<KeychainTokenSecret> find_session_secret(const StoreContext& ctx, std::string_view edition_id) {
  const std::string account = keychain_account_for_edition(edition_id);
  const std::string_view service = keychain_service_for_edition(edition_id);
  // Lookup order: the edition's own service, then the legacy service, then the memory fallback.
  // The first secret that decodes wins.
  if (auto secret = read_secret(ctx, service, account)) return secret;
  if (service != kLegacyKeychainService) {
    if (auto legacy = read_secret(ctx, kLegacyKeychainService, account)) {
      // Copy forward; the legacy item stays for older versions.
      store_session_secret(ctx, edition_id, *legacy);
      return legacy;
    }
  }
  // The key is the sanitized id, the same one store_session_secret uses.
  if (ctx.fallback) return ctx.fallback->get(sanitized_edition(edition_id));
  return std::nullopt;
}

CommandResult save_auth_session(const StoreContext& ctx, std::string_view edition_id,
                                const std::string* payload) {
  // The path is resolved first, so a folder failure ends the command with no keychain change.
  auto path_or_error = session_file_path(ctx, edition_id);
  if (!path_or_error) return CommandResult::failure(path_or_error.error().message);
  const fs::path& path = *path_or_error;

  // A null or blank payload means clear: both secrets and the file go, and a file already gone is
  // not an error.
  if (payload == nullptr || trim_white_space(*payload).empty()) {
    delete_session_secret(ctx, edition_id);
    std::error_code ignored;
    fs::remove(path, ignored);
    return CommandResult::success();
  }

  // A payload that fails to parse or is not an object fails here, leaving the file and the
  // keychain untouched.
  auto split_or_error = split_session_tokens(*payload);
  if (!split_or_error) return CommandResult::failure(split_or_error.error().message);
  const SplitSession& split = *split_or_error;

  // The keychain is written before the file, so if the file write fails below, the new tokens are
  // still stored.
  if (split.has_tokens) {
    store_session_secret(ctx, edition_id, split.secret);
  } else {
    delete_session_secret(ctx, edition_id);
  }

  std::string text;
  try {
    // dump throws on a string that is not valid UTF-8, and dump_fault keeps the offending byte out
    // of the message.
    text = split.metadata.dump();
  } catch (const std::exception& e) {
    return CommandResult::failure("Failed to encode session metadata: " + dump_fault(e));
  }
  if (auto written = write_json_file_atomic(path, text); !written) {
    return CommandResult::failure(written.error().message);
  }
  return CommandResult::success();
}

CommandResult load_auth_session(const StoreContext& ctx, std::string_view edition_id) {
  auto path_or_error = session_file_path(ctx, edition_id);
  if (!path_or_error) return CommandResult::failure(path_or_error.error().message);
  const fs::path& path = *path_or_error;

  std::error_code ec;
  // symlink_status tests the path itself rather than a link target. When nothing is there, the
  // load succeeds with no value and never reads the keychain.
  if (!fs::exists(fs::symlink_status(path, ec))) return CommandResult::success();

  auto text = read_whole_file(path);
  if (!text) return CommandResult::failure("Failed to read session: " + text.error().message);
  // Invalid UTF-8 fails the load but leaves the file in place, unlike the parse failure handled
  // below.
  if (!is_valid_utf8(*text)) {
    return CommandResult::failure("Failed to read session: stream did not contain valid UTF-8");
  }

  auto split_or_error = split_session_tokens(*text);
  // The file text may contain tokens, so it is zeroed once parsed, whether or not the parse
  // succeeded.
  std::fill(text->begin(), text->end(), '\0');
  if (!split_or_error) {
    // Corrupt: nothing of this session can be trusted any more.
    fs::remove(path, ec);
    delete_session_secret(ctx, edition_id);
    // A corrupt session is answered like a missing one: success with no value.
    return CommandResult::success();
  }
  SplitSession& split = *split_or_error;

  if (split.has_tokens) {
    // An older version kept the tokens in the file: move them out.
    store_session_secret(ctx, edition_id, split.secret);
    // A failed dump or rewrite is ignored, because the tokens are already stored and the load can
    // go on.
    try {
      (void)write_json_file_atomic(path, split.metadata.dump());
    } catch (const std::exception&) {
    }
  }

  // The lookup runs after any move, so tokens just taken from the file come back. With {"id":"u1"}
  // and access token "tok", the result dumps as {"accessToken":"tok","id":"u1"}.
  if (auto secret = find_session_secret(ctx, edition_id)) {
    if (secret->access_token) split.metadata["accessToken"] = *secret->access_token;
    if (secret->refresh_token) split.metadata["refreshToken"] = *secret->refresh_token;
  }
  // On success the whole session comes back as one JSON text, tokens included.
  try {
    return CommandResult::success(split.metadata.dump());
  } catch (const std::exception& e) {
    return CommandResult::failure("Failed to serialize session: " + dump_fault(e));
  }
}

}  // namespace studio::host
