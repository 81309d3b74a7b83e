/*
 * Keeps a mutex-guarded list of injected faults. Test control adds, lists and clears them, and the
 * dispatcher takes the first one that matches each request.
 */
#include "server/faults.h"

namespace studio::devserver {

Json Fault::to_json() const {
  Json j = Json::object();
  j["method"] = method;
  j["route"] = route;
  j["status"] = status;
  j["code"] = code;
  j["delayMs"] = delay_ms;
  j["malformedBody"] = malformed_body;
  j["dropAfterBytes"] = drop_after_bytes;
  j["remaining"] = remaining;
  return j;
}

void Faults::add(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void Faults::clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> Faults::take(std::string_view method, std::string_view pattern, std::string_view path) {
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!it->method.empty() && it->method != method) continue;
    if (it->route != pattern && it->route != path) continue;
    Fault hit = *it;
    // A negative remaining never counts down. Otherwise a fault with 1 left is returned once and
    // erased, and the returned copy carries the count from before this use.
    if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
    return hit;
  }
  return std::nullopt;
}

Json Faults::list() const {
  std::lock_guard lock(mutex_);
  Json out = Json::array();
  for (const auto& f : faults_) out.push_back(f.to_json());
  return out;
}

}  // namespace studio::devserver
