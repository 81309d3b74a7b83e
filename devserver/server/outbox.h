// Where verification codes go: the development stand-in for e-mail and SMS
// delivery. Each message is printed on the server's console and kept in
// memory (never in the database), readable through test control.
#pragma once

#include "api/json.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace studio::devserver {

struct OutboxMessage {
  std::string id;
  std::string channel;  // "email" or "sms"
  std::string to;       // the address or phone number as the account holds it
  std::string purpose;  // "register", "sms_login", "password_reset", "bind_identifier", "close_account"
  std::string code;     // the verification code
  std::string text;     // the message as it would be sent
  long long created_at = 0;
};

class Outbox {
 public:
  explicit Outbox(bool print_to_console) : print_(print_to_console) {}
  void deliver(OutboxMessage message);
  // Newest first; only messages to `to` when given.
  Json list(const std::optional<std::string>& to) const;
  void clear();

 private:
  static constexpr size_t kKept = 500;
  bool print_;
  mutable std::mutex mutex_;
  std::deque<OutboxMessage> messages_;
  long long next_id_ = 1;
};

}  // namespace studio::devserver
