// A string-keyed map that keeps insertion order (the order JSON objects have
// in the vault) with hashed lookups once it grows past a handful of entries.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace studio {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  V* find(std::string_view key) {
    long i = index_of(key);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
  }
  const V* find(std::string_view key) const {
    long i = index_of(key);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
  }
  bool contains(std::string_view key) const { return index_of(key) >= 0; }

  // Existing value, or a new one appended at the end.
  V& get_or_insert(std::string_view key, V fresh = V()) {
    long i = index_of(key);
    if (i >= 0) return entries_[static_cast<size_t>(i)].second;
    entries_.emplace_back(std::string(key), std::move(fresh));
    if (!dirty_ && entries_.size() > kLinearLimit) {
      index_.emplace(entries_.back().first, entries_.size() - 1);
    } else {
      dirty_ = true;
    }
    return entries_.back().second;
  }

  // Sets the value in place when present (keeping its position), else appends.
  void set(std::string_view key, V value) { get_or_insert(key) = std::move(value); }

  // Removes the key; later entries keep their relative order.
  bool erase(std::string_view key) {
    long i = index_of(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    dirty_ = true;
    return true;
  }

  void clear() {
    entries_.clear();
    index_.clear();
    dirty_ = false;
  }

  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  static constexpr size_t kLinearLimit = 12;

  long index_of(std::string_view key) const {
    if (entries_.size() <= kLinearLimit) {
      for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == key) return static_cast<long>(i);
      }
      return -1;
    }
    if (dirty_) {
      index_.clear();
      for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
      dirty_ = false;
    }
    auto it = index_.find(std::string(key));
    return it == index_.end() ? -1 : static_cast<long>(it->second);
  }

  std::vector<Entry> entries_;
  mutable std::unordered_map<std::string, size_t> index_;
  mutable bool dirty_ = true;
};

}  // namespace studio
