/*
 * Hashes and checks passwords with Argon2id through libsodium. Every hash or verification holds
 * one of four semaphore slots for its whole run. verify_nothing checks against a hash made once,
 * on first use, from a fixed password.
 */
#include "areas/accounts/passwords.h"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>

namespace studio::devserver::accounts {
namespace {

// Argon2id with 19 MiB and two passes (the usual interactive setting).
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19u << 20;

std::counting_semaphore<4>& hashing_slots() {
  static std::counting_semaphore<4> slots(4);
  return slots;
}

// Acquires in the constructor and releases in the destructor, so the slot is returned even when
// hashing throws.
struct Slot {
  Slot() { hashing_slots().acquire(); }
  ~Slot() { hashing_slots().release(); }
};

const std::string& dummy_hash() {
  static const std::string hash = hash_password("a password nobody has, for timing");
  return hash;
}

}  // namespace

std::string hash_password(std::string_view password) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  char out[crypto_pwhash_STRBYTES];
  Slot slot;
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  return out;
}

bool verify_password(std::string_view stored_hash, std::string_view password) {
  // An empty or over-long stored hash is refused without taking a slot. The std::string copy adds
  // the terminator the C call needs.
  if (stored_hash.empty() || stored_hash.size() >= crypto_pwhash_STRBYTES) return false;
  const std::string stored(stored_hash);
  Slot slot;
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void verify_nothing(std::string_view password) { (void)verify_password(dummy_hash(), password); }

}  // namespace studio::devserver::accounts
