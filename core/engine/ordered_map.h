// A string-keyed map that keeps insertion order (the order JSON objects have
// in the vault) with hashed lookups once it grows past a handful of entries.
// Entries live behind pointers so that removing one from the middle of a
// large map (a re-answered card) only shifts pointers.
#pragma once

#include <memory>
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

  template <class Ptr, class E>
  class Iter {
   public:
    explicit Iter(Ptr p) : p_(p) {}
    E& operator*() const { return **p_; }
    E* operator->() const { return p_->get(); }
    Iter& operator++() {
      ++p_;
      return *this;
    }
    bool operator==(const Iter& o) const { return p_ == o.p_; }
    bool operator!=(const Iter& o) const { return p_ != o.p_; }

   private:
    Ptr p_;
  };
  using iterator = Iter<typename std::vector<std::unique_ptr<Entry>>::iterator, Entry>;
  using const_iterator = Iter<typename std::vector<std::unique_ptr<Entry>>::const_iterator, const Entry>;

  OrderedMap() = default;
  OrderedMap(const OrderedMap& o) { copy_from(o); }
  OrderedMap& operator=(const OrderedMap& o) {
    if (this != &o) copy_from(o);
    return *this;
  }
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(OrderedMap&&) noexcept = default;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  iterator begin() { return iterator(entries_.begin()); }
  iterator end() { return iterator(entries_.end()); }
  const_iterator begin() const { return const_iterator(entries_.begin()); }
  const_iterator end() const { return const_iterator(entries_.end()); }

  V* find(std::string_view key) {
    long i = index_of(key);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)]->second;
  }
  const V* find(std::string_view key) const {
    long i = index_of(key);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)]->second;
  }
  bool contains(std::string_view key) const { return index_of(key) >= 0; }

  // Existing value, or a new one appended at the end.
  V& get_or_insert(std::string_view key, V fresh = V()) {
    long i = index_of(key);
    if (i >= 0) return entries_[static_cast<size_t>(i)]->second;
    entries_.push_back(std::make_unique<Entry>(std::string(key), std::move(fresh)));
    if (!dirty_ && entries_.size() > kLinearLimit) {
      index_.emplace(entries_.back()->first, entries_.size() - 1);
    } else {
      dirty_ = true;
    }
    return entries_.back()->second;
  }

  // Sets the value in place when present (keeping its position), else appends.
  void set(std::string_view key, V value) { get_or_insert(key) = std::move(value); }

  // Removes the key; later entries keep their relative order.
  bool erase(std::string_view key) {
    long i = index_of(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    if (dirty_) return true;
    // Keep the index: drop the key and shift later positions (no rehashing).
    index_.erase(std::string(key));
    for (auto& [k, pos] : index_) {
      if (pos > static_cast<size_t>(i)) --pos;
    }
    return true;
  }

  void clear() {
    entries_.clear();
    index_.clear();
    dirty_ = false;
  }

  bool operator==(const OrderedMap& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!(*entries_[i] == *other.entries_[i])) return false;
    }
    return true;
  }

 private:
  static constexpr size_t kLinearLimit = 12;

  void copy_from(const OrderedMap& o) {
    entries_.clear();
    entries_.reserve(o.entries_.size());
    for (const auto& e : o.entries_) entries_.push_back(std::make_unique<Entry>(*e));
    index_ = o.index_;
    dirty_ = o.dirty_;
  }

  long index_of(std::string_view key) const {
    if (entries_.size() <= kLinearLimit) {
      for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->first == key) return static_cast<long>(i);
      }
      return -1;
    }
    if (dirty_) {
      index_.clear();
      for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i]->first, i);
      dirty_ = false;
    }
    auto it = index_.find(std::string(key));
    return it == index_.end() ? -1 : static_cast<long>(it->second);
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  mutable std::unordered_map<std::string, size_t> index_;
  mutable bool dirty_ = true;
};

}  // namespace studio
