// The values configuration is made of: the JSON value type, the whole numbers and numbers a data
// file may hold, and the paths it may name. The core applies values to fields; reading files is
// the data module's job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_type.h"

namespace ct {

// nlohmann's ordered_map with an index of its keys: the plain ordered_map looks a key up by
// walking the whole object, so reading an object of n keys would take n * n steps. The index is
// made on the first lookup in an object of many keys and kept up to date as keys are added;
// removing a key drops it. Lookups fill the index, so one value is not read from two threads.
template <class Key, class T, class IgnoredLess, class Allocator>
struct IndexedMap : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
  using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
  using Container = typename Base::Container;
  using typename Base::const_iterator;
  using typename Base::iterator;
  using typename Base::key_type;
  using typename Base::size_type;
  using typename Base::value_type;
  using Base::Base;

  template <class K>
  static constexpr bool kKey = std::is_convertible_v<const K&, std::string_view>;

  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  iterator find(const K& key) {
    return this->begin() + static_cast<std::ptrdiff_t>(position(key));
  }
  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  const_iterator find(const K& key) const {
    return this->begin() + static_cast<std::ptrdiff_t>(position(key));
  }
  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  size_type count(const K& key) const {
    return position(key) < this->size() ? 1 : 0;
  }
  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  T& at(const K& key) {
    return checked(position(key))->second;
  }
  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  const T& at(const K& key) const {
    return const_cast<IndexedMap*>(this)->checked(position(key))->second;
  }
  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  std::pair<iterator, bool> emplace(K&& key, T&& value) {
    if (auto it = find(key); it != this->end()) return {it, false};
    Container::emplace_back(std::forward<K>(key), std::move(value));
    return {std::prev(this->end()), true};
  }
  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  const T& operator[](const K& key) const {
    return at(key);
  }
  std::pair<iterator, bool> insert(value_type&& v) { return emplace(v.first, std::move(v.second)); }
  std::pair<iterator, bool> insert(const value_type& v) { return emplace(v.first, T(v.second)); }
  template <class It, class = typename std::iterator_traits<It>::iterator_category>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }

  template <class K, std::enable_if_t<kKey<K>, int> = 0>
  size_type erase(const K& key) {
    const size_t at = position(key);
    if (at == this->size()) return 0;
    erase(this->begin() + static_cast<std::ptrdiff_t>(at));
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    dropIndex();
    return Base::erase(first, last);
  }
  void clear() noexcept {
    dropIndex();
    Container::clear();
  }

 private:
  // Below this many keys a walk is quicker than hashing.
  static constexpr size_t kIndexFrom = 32;

  iterator checked(size_t at) {
    if (at == this->size()) throw std::out_of_range("key not found");
    return this->begin() + static_cast<std::ptrdiff_t>(at);
  }
  const std::string& keyAt(size_t i) const { return (this->begin() + static_cast<std::ptrdiff_t>(i))->first; }
  void dropIndex() noexcept {
    slots_.clear();
    indexed_ = 0;
  }
  // Open addressing, at most half full. A slot holds 32 bits of the key's hash (its place in
  // the table too) and the key's position plus one; 0 is a free slot.
  static uint32_t hashOf(std::string_view key) {
    const size_t h = std::hash<std::string_view>{}(key);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }
  void add(uint64_t slot) const {
    const size_t mask = slots_.size() - 1;
    size_t s = static_cast<uint32_t>(slot >> 32) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = slot;
  }
  // Where `key` stands, or size() when it is not there.
  size_t position(std::string_view key) const {
    const size_t n = this->size();
    if (n < kIndexFrom) {
      for (size_t i = 0; i < n; ++i)
        if (keyAt(i) == key) return i;
      return n;
    }
    if (indexed_ > n) const_cast<IndexedMap*>(this)->dropIndex();
    if (slots_.size() < 2 * n) {
      size_t want = 64;
      while (want < 4 * n) want *= 2;
      std::vector<uint64_t> old(want, 0);
      old.swap(slots_);
      for (uint64_t slot : old)
        if (slot != 0) add(slot);
    }
    for (; indexed_ < n; ++indexed_) add(uint64_t{hashOf(keyAt(indexed_))} << 32 | (indexed_ + 1));
    const uint32_t h = hashOf(key);
    const size_t mask = slots_.size() - 1;
    for (size_t s = h & mask; slots_[s] != 0; s = (s + 1) & mask) {
      const size_t at = static_cast<uint32_t>(slots_[s]) - 1;
      if (static_cast<uint32_t>(slots_[s] >> 32) == h && keyAt(at) == key) return at;
    }
    return n;
  }

  mutable std::vector<uint64_t> slots_;
  mutable size_t indexed_ = 0;
};

// Integers within 32 bits, finite numbers within the range of a float. Empty when the value is
// none.
std::optional<int32_t> jsonInt32(const Json& v);
std::optional<float> jsonFloat(const Json& v);

// Whether a path named in a data file stays inside the folder it is read against: relative,
// without "..".
bool staysInside(const std::string& relPath);

}  // namespace ct
