/*
 * Keeps delivered messages in memory under one mutex: deliver numbers each message, may print it,
 * and puts it at the front, so list returns newest first and the oldest message is dropped once
 * more than 500 are held.
 */
#include "server/outbox.h"

#include "server/clock.h"

#include <iostream>

namespace studio::devserver {

void Outbox::deliver(OutboxMessage message) {
  std::lock_guard lock(mutex_);
  // The counter is not reset by clear, so an id is never reused within a process.
  message.id = "msg-" + std::to_string(next_id_++);
  if (print_) {
    std::cerr << "[outbox] " << message.channel << " to " << message.to << " (" << message.purpose
              << "): " << message.text << std::endl;
  }
  messages_.push_front(std::move(message));
  // The 501st delivery drops the oldest message.
  if (messages_.size() > kKept) messages_.pop_back();
}

Json Outbox::list(const std::optional<std::string>& to) const {
  std::lock_guard lock(mutex_);
  Json out = Json::array();
  for (const auto& m : messages_) {
    // Recipient filtering is an exact string match.
    if (to && m.to != *to) continue;
    out.push_back(Json{{"id", m.id},
                       {"channel", m.channel},
                       {"to", m.to},
                       {"purpose", m.purpose},
                       {"code", m.code},
                       {"text", m.text},
                       {"createdAt", iso_time(m.created_at)}});
  }
  return out;
}

void Outbox::clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

}  // namespace studio::devserver
