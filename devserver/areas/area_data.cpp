/*
 * Parses embedded area data files on first use and caches them by path under one mutex. Returned
 * references stay valid because map entries are never erased.
 */
#include "areas/area_data.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace studio::devserver {

const Json& area_json(std::string_view path) {
  static std::mutex mutex;
  static std::map<std::string, Json, std::less<>> parsed;
  std::lock_guard lock(mutex);
  if (auto it = parsed.find(path); it != parsed.end()) return it->second;
  const auto text = area_data(path);
  // Failures are not cached, so each later call for the same path throws again.
  if (!text) throw std::logic_error("missing area data file " + std::string(path));
  auto json = parse_json(*text);
  if (!json) throw std::logic_error("area data file " + std::string(path) + " is not JSON");
  return parsed.emplace(std::string(path), std::move(*json)).first->second;
}

}  // namespace studio::devserver
