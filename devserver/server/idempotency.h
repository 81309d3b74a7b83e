// Idempotency keys. A request may carry its key in the "Idempotency-Key"
// header, in the body field `idempotencyKey`, or both (then they must be
// equal). Within one caller's scope, the first successful answer for a key
// is recorded in the same transaction as the handler's effects; a repeat
// with the same method, path and body gets that answer again (with the
// header "Idempotent-Replayed: true") and changes nothing; a repeat with
// anything else is IDEMPOTENCY_KEY_REUSED. Failed answers are not recorded,
// so a failed request can be sent again with its key.
#pragma once

#include "server/call.h"

#include <functional>
#include <optional>
#include <string>

namespace studio::devserver {

inline constexpr size_t kMaxIdempotencyKeyLength = 128;

// The request's key; ApiError IDEMPOTENCY_KEY_MISMATCH or INVALID_BODY when
// the two places disagree or the key is not a short printable text.
std::optional<std::string> idempotency_key(Call& call);

// Runs `handler` inside one write transaction under the key, when the
// request has one; otherwise just runs it.
Reply run_idempotent(Call& call, const std::function<Reply()>& handler);

}  // namespace studio::devserver
