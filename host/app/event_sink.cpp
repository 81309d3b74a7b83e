/*
 * Accepts only non-empty names made of letters, digits, '-', '/', ':' and '_'.
 */
#include "app/event_sink.h"

namespace studio::host {

bool is_valid_event_name(const std::string& event) {
  if (event.empty()) return false;
  for (unsigned char c : event) {
    if (!(std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_')) return false;
  }
  return true;
}

}  // namespace studio::host
