// The compact JSON text of keyed records, kept from one write to the next.
// A record equal to the one last written under its key reuses that text, so
// saving a long-used track re-serialises only the records that changed.
// Reuse is decided by content (the records' `==`), never by where a record
// lives, so the text is always what a fresh serialisation gives.
#pragma once

#include "api/json.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace studio {

template <class Record>
class RecordTextMemo {
 public:
  // Appends `"key":value` to `out`. `reusable` is false for records whose
  // equality does not imply equal text (see the callers).
  template <class ToJson>
  void write_member(const std::string& key, const Record& record, bool reusable, ToJson to_json, std::string& out) {
    auto [it, added] = entries_.try_emplace(key);
    Entry& entry = it->second;
    if (added) entry.key_text = dump(Json(key));
    if (added || !reusable || !(entry.record == record)) {
      entry.record = record;
      entry.text = dump(to_json(record));
    }
    entry.written = generation_;
    out += entry.key_text;
    out += ':';
    out += entry.text;
  }

  // Appends the value alone.
  template <class ToJson>
  void write_value(const std::string& key, const Record& record, bool reusable, ToJson to_json, std::string& out) {
    auto [it, added] = entries_.try_emplace(key);
    Entry& entry = it->second;
    if (added || !reusable || !(entry.record == record)) {
      entry.record = record;
      entry.text = dump(to_json(record));
    }
    entry.written = generation_;
    out += entry.text;
  }

  // Forgets the records not written since the previous call.
  void sweep() {
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.written != generation_; });
    ++generation_;
  }

 private:
  struct Entry {
    Record record;
    std::string key_text;
    std::string text;
    std::uint64_t written = 0;
  };
  static std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t generation_ = 0;
};

}  // namespace studio
