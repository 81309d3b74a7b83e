// Host events, broadcast to every listener of the UI layer.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace studio::host {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Safe from any thread; a malformed event name is dropped silently.
  virtual void emit(const std::string& event, const nlohmann::ordered_json& payload) = 0;
};

// Event names are "studio://…" or plain words; anything else is refused.
bool is_valid_event_name(const std::string& event);

}  // namespace studio::host
