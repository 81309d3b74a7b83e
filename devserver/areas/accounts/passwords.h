// Password hashing with Argon2id (libsodium). At most a few hashes run at
// once, so a burst of sign-ins cannot exhaust memory.
#pragma once

#include <string>
#include <string_view>

namespace studio::devserver::accounts {

inline constexpr size_t kMinPasswordChars = 12;
inline constexpr size_t kMaxPasswordChars = 256;

std::string hash_password(std::string_view password);
bool verify_password(std::string_view stored_hash, std::string_view password);
// Spends the time of one verification, for sign-ins of unknown accounts.
void verify_nothing(std::string_view password);

}  // namespace studio::devserver::accounts
