// Evidence events on the wire and in the reducer's local form. The client
// sends a compact wire form (rawValue, negativeAction, scene, answers,
// clientOffsetMs); the backend turns each back into the local form the
// studio core's reducer reads, dated by its arrival minus the offset.
#pragma once

#include "api/json.h"

#include <string>

namespace studio::devserver::learning {

inline constexpr size_t kMaxEventsPerBatch = 500;
inline constexpr size_t kMaxIdChars = 128;

// Throws ApiError INVALID_BODY (naming the event's position) when a member
// the reducer needs has the wrong type or an id is not a short text.
Json local_event_from_wire(const Json& wire, size_t index, const std::string& track_id, long long received_ms);

// Track ids, card ids, node ids: short texts of letters, digits and "-_.:".
bool plausible_id(const std::string& id);

}  // namespace studio::devserver::learning
