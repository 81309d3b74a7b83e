// The network gateway's host commands: `zv_api_request` (whole answers) and
// `zv_api_stream_request` (successful bodies forwarded as chunk events).
#pragma once

#include "app/command_registry.h"
#include "app/event_sink.h"
#include "net/allow_list.h"
#include "net/http_client.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace studio::host {

struct ApiRequestArgs {
  std::string method;
  std::string url;
  std::map<std::string, std::string> headers;
  std::optional<std::string> body;
  std::optional<std::uint64_t> timeout_ms;
};

inline constexpr std::uint64_t kMinRequestTimeoutMs = 1000;
inline constexpr std::uint64_t kMaxRequestTimeoutMs = 180000;
// Bodies beyond this are refused while reading rather than held in memory.
inline constexpr std::size_t kMaxResponseBodyBytes = 64u << 20;

inline constexpr char kStreamChunkEvent[] = "studio://http-stream-chunk";

// "<Product>/1.2.1 (Linux; <arch>; <runtime>/2)" for the flavour.
std::string build_user_agent(Flavour flavour);

// The flavour's process-wide client, created on first use under a once-only
// guard; when creation fails nothing is kept, so a later call retries.
Result<HttpClient*> shared_api_client(Flavour flavour);

std::uint64_t clamp_request_timeout(std::uint64_t ms);

CommandResult zv_api_request(const ApiRequestArgs& args, Flavour flavour);

// `emit_chunk` receives each delivered piece in body order.
CommandResult zv_api_stream_request(const ApiRequestArgs& args, Flavour flavour,
                                    const std::function<void(const std::string&)>& emit_chunk);

// Registers both commands for this build's flavour; events go to `events`.
void register_network_commands(CommandRegistry& registry, EventSink* events);

}  // namespace studio::host
