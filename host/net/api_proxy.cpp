/*
 * Implements the two gateway commands. Both run prepare (parse the URL, check it against the
 * allow-list, normalise the method, get the flavour's shared client, build the request) and
 * base_transfer (filter redirects), then perform the request with callbacks that collect the body
 * under the 64 MiB cap. zv_api_request answers with the whole body decoded by its declared
 * charset. zv_api_stream_request also forwards whole UTF-8 characters of a 2xx body through
 * emit_chunk as they arrive. register_network_commands binds both commands to argument specs that
 * run on a worker, and each call takes its flavour from app_flavour.
 */
#include "net/api_proxy.h"

#include "app/app_identity.h"
#include "net/charset.h"
#include "net/utf8.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace studio::host {

namespace {

// The desktop runtime this host stands for, with its major version.
constexpr std::string_view kRuntimeToken = "StudioRuntime/2";
constexpr std::string_view kPlatformName = "Linux";

// `owned` keeps the client alive for the process; `ready` is stored only after `owned` is set, so
// lock-free readers see either null or a finished client.
struct ClientSlot {
  std::mutex mutex;
  std::atomic<HttpClient*> ready{nullptr};
  std::unique_ptr<HttpClient> owned;
};

// One static slot per flavour, so each flavour gets its own client and user agent.
ClientSlot& slot(Flavour flavour) {
  static ClientSlot china, global;
  return flavour == Flavour::China ? china : global;
}

// Trims the six ASCII whitespace characters from both ends: "  post " becomes "post"; an all-space
// method becomes empty and then fails the token check.
std::string trim_ascii(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

Json response_json(long status, std::string body) {
  return Json{{"status", status}, {"body", std::move(body)}};
}

// Steps shared by both commands: URL, allow-list, method, client, request.
struct Prepared {
  HttpClient* client = nullptr;
  HttpRequest request;
  Flavour flavour;
};

// The order of checks decides which error is reported: a bad URL, then a blocked host, then a bad
// method, so "bad method" sent to a blocked host reports the host. The client is created only
// after all three pass.
Result<Prepared> prepare(const ApiRequestArgs& args, Flavour flavour) {
  auto parsed = parse_url(args.url);
  if (!parsed) return Error{"Invalid API URL: " + parsed.error().message};
  const Url& url = *parsed;
  // The message quotes the serialised parsed form, so mapped spellings appear as the host that was
  // checked.
  if (!is_allowed_api_url(url, flavour)) return Error{"Blocked non-whitelisted API host: " + url.serialize()};

  std::string method = trim_ascii(args.method);
  // ASCII-only upper-casing: "patch" becomes "PATCH"; the method is sent in that form.
  for (char& c : method) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!is_http_token(method)) return Error{"Invalid HTTP method: invalid HTTP method"};

  auto client = shared_api_client(flavour);
  if (!client) return Error{"Network request failed: " + client.error().message};

  Prepared p;
  p.client = *client;
  p.flavour = flavour;
  p.request.method = std::move(method);
  // The request uses the serialised parsed URL, not args.url, so the host contacted is exactly the
  // host the allow-list approved.
  p.request.url = url.serialize();
  p.request.headers.assign(args.headers.begin(), args.headers.end());
  p.request.body = args.body;
  // Without timeoutMs the client's 20000 ms default applies; a given value is clamped first, so 0
  // becomes 1000.
  if (args.timeout_ms) p.request.timeout = std::chrono::milliseconds(clamp_request_timeout(*args.timeout_ms));
  return p;
}

// Redirects stay within the allow-list like every first request.
HttpTransfer base_transfer(Flavour flavour) {
  HttpTransfer t;
  // Each redirect target is parsed and checked again with the same flavour; a target that does not
  // parse is refused.
  t.allow_redirect = [flavour](const std::string& target) {
    auto parsed = parse_url(target);
    return parsed && is_allowed_api_url(*parsed, flavour);
  };
  return t;
}

std::string too_large() {
  // kMaxResponseBodyBytes is 64 << 20, and shifting right by 20 gives 64, so the text reads
  // "response body exceeds 64 MiB".
  return "response body exceeds " + std::to_string(kMaxResponseBodyBytes >> 20) + " MiB";
}

}  // namespace

std::string build_user_agent(Flavour flavour) {
  const std::string_view product = flavour == Flavour::Global ? "ZentrovaStudio" : "WexoDesktop";
  return std::string(product) + "/" + std::string(identity::kVersion) + " (" + std::string(kPlatformName) +
         "; " + std::string(identity::kArch) + "; " + std::string(kRuntimeToken) + ")";
}

Result<HttpClient*> shared_api_client(Flavour flavour) {
  ClientSlot& s = slot(flavour);
  // The acquire load pairs with the release store below, so seeing a non-null pointer also means
  // seeing the constructed client; the second check under the mutex stops two threads from both
  // creating one.
  if (HttpClient* c = s.ready.load(std::memory_order_acquire)) return c;
  std::lock_guard lock(s.mutex);
  if (HttpClient* c = s.ready.load(std::memory_order_relaxed)) return c;
  HttpClientOptions options;
  options.user_agent = build_user_agent(flavour);
  options.default_timeout = std::chrono::milliseconds(20000);
  // A failure leaves the slot empty, so the next request tries again.
  auto made = HttpClient::create(std::move(options));
  // On failure `owned` and `ready` stay untouched, so the next call builds a client again.
  if (!made) return made.error();
  s.owned = std::move(*made);
  s.ready.store(s.owned.get(), std::memory_order_release);
  return s.owned.get();
}

std::uint64_t clamp_request_timeout(std::uint64_t ms) {
  // Inclusive bounds: 500 rises to 1000 and 10000000 falls to 180000.
  return std::clamp(ms, kMinRequestTimeoutMs, kMaxRequestTimeoutMs);
}

CommandResult zv_api_request(const ApiRequestArgs& args, Flavour flavour) {
  auto prepared = prepare(args, flavour);
  if (!prepared) return CommandResult::failure(prepared.error().message);
  Prepared& p = *prepared;

  std::string body;
  std::string content_type;
  bool oversized = false;
  HttpTransfer transfer = base_transfer(flavour);
  transfer.on_head = [&](const HttpResponseHead& head) { content_type = head.content_type; };
  transfer.on_data = [&](std::string_view piece) {
    // The size is checked before appending, so the body never exceeds the cap; returning false
    // aborts the transfer.
    if (body.size() + piece.size() > kMaxResponseBodyBytes) {
      oversized = true;
      return false;
    }
    body.append(piece);
    return true;
  };
  HttpOutcome outcome = p.client->perform(p.request, transfer);
  // Checked before outcome.ok, so the size message replaces whatever error the aborted transfer
  // reports.
  if (oversized) return CommandResult::failure("Failed to read response body: " + too_large());
  if (!outcome.ok) {
    return CommandResult::failure((outcome.failed_while_reading ? "Failed to read response body: "
                                                                : "Network request failed: ") +
                                  outcome.error);
  }
  // The body is decoded by the charset in the response's content type, whatever the status.
  return CommandResult::success(response_json(outcome.status, decode_body_text(body, content_type)));
}

CommandResult zv_api_stream_request(const ApiRequestArgs& args, Flavour flavour,
                                    const std::function<void(const std::string&)>& emit_chunk) {
  auto prepared = prepare(args, flavour);
  if (!prepared) return CommandResult::failure(prepared.error().message);
  Prepared& p = *prepared;

  std::string whole;    // every byte received
  std::string pending;  // bytes not yet delivered as a piece
  std::string content_type;
  bool streaming = false;
  bool oversized = false;
  HttpTransfer transfer = base_transfer(flavour);
  transfer.on_head = [&](const HttpResponseHead& head) {
    content_type = head.content_type;
    // Only a 2xx head turns on streaming; any other status only accumulates and is answered whole,
    // decoded like the plain command.
    streaming = head.status >= 200 && head.status <= 299;
  };
  transfer.on_data = [&](std::string_view piece) {
    if (whole.size() + piece.size() > kMaxResponseBodyBytes) {
      oversized = true;
      return false;
    }
    whole.append(piece);
    if (!streaming) return true;
    pending.append(piece);
    while (auto out = drain_utf8_prefix(pending)) emit_chunk(*out);
    return true;
  };
  HttpOutcome outcome = p.client->perform(p.request, transfer);
  // Failures while reading a 2xx body say "stream"; any other status keeps the plain command's
  // wording.
  const char* read_prefix = streaming ? "Failed to read response stream: " : "Failed to read response body: ";
  if (oversized) return CommandResult::failure(read_prefix + too_large());
  if (!outcome.ok) {
    return CommandResult::failure((outcome.failed_while_reading ? read_prefix : "Network request failed: ") +
                                  outcome.error);
  }
  if (!streaming) {
    return CommandResult::success(response_json(outcome.status, decode_body_text(whole, content_type)));
  }
  // A tail left unfinished at the end is flushed with replacement characters: "ok\xE8\xAF" ends as
  // "ok" plus one U+FFFD chunk.
  if (!pending.empty()) emit_chunk(utf8_lossy(pending));
  // The streamed answer is lossy UTF-8 of every byte received, not charset-decoded.
  return CommandResult::success(response_json(outcome.status, utf8_lossy(whole)));
}

namespace {

ApiRequestArgs request_args(const Args& a) {
  ApiRequestArgs r;
  // method and url are dereferenced directly; both are marked required in request_arg_specs.
  r.method = *a.text("method");
  r.url = *a.text("url");
  if (auto* h = a.text_map("headers")) r.headers = *h;
  if (auto* b = a.text("body")) r.body = *b;
  // timeoutMs stays empty when absent, which leaves the client default in place.
  r.timeout_ms = a.uint64("timeoutMs");
  return r;
}

std::vector<ArgSpec> request_arg_specs() {
  return {{"method", ArgType::Text, true},
          {"url", ArgType::Text, true},
          {"headers", ArgType::TextMap, true},
          {"body", ArgType::Text, false},
          {"timeoutMs", ArgType::UInt64, false}};
}

}  // namespace

void register_network_commands(CommandRegistry& registry, EventSink* events) {
  registry.add({"zv_api_request", request_arg_specs(), RunsOn::Worker,
                [](const Args& a) { return zv_api_request(request_args(a), app_flavour()); }});
  // streamId comes first, then the same five specs the plain command uses.
  std::vector<ArgSpec> stream_specs{{"streamId", ArgType::Text, true}};
  for (auto& spec : request_arg_specs()) stream_specs.push_back(spec);
  registry.add({"zv_api_stream_request", stream_specs, RunsOn::Worker, [events](const Args& a) {
                  const std::string stream_id = *a.text("streamId");
                  return zv_api_stream_request(request_args(a), app_flavour(), [&](const std::string& chunk) {
                    // Without a sink, chunks are dropped but the request still runs to its full
                    // answer.
                    if (!events) return;
                    try {  // a failed emit never stops the request
                      events->emit(kStreamChunkEvent, Json{{"streamId", stream_id}, {"chunk", chunk}});
                    } catch (...) {
                    }
                  });
                }});
}

}  // namespace studio::host
