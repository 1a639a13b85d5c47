// A hash table from 64-bit keys to small values in one array (open
// addressing, linear probing), for the text system's caches: unlike a node
// map it allocates nothing per entry, so a glyph or a shaped text added in
// the middle of a stage costs no allocation while the table is within the
// size it was made for. Past half full it doubles, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pasture::text {

template <class V>
class FlatTable {
 public:
  /// Room for `entries` without growing.
  explicit FlatTable(std::size_t entries) {
    std::size_t capacity = 16;
    while (capacity < entries * 2) capacity *= 2;
    slots_.resize(capacity);
  }

  V* Find(std::uint64_t key) {
    for (std::size_t i = Home(key);; i = Next(i)) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }

  /// Sets the value of `key`, adding it when new.
  V& Put(std::uint64_t key, const V& value) {
    if (V* v = Find(key)) return *v = value;
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
    std::size_t i = Home(key);
    while (slots_[i].used) i = Next(i);
    slots_[i] = {key, value, true};
    ++size_;
    return slots_[i].value;
  }

  void Erase(std::uint64_t key) {
    std::size_t i = Home(key);
    for (;; i = Next(i)) {
      if (!slots_[i].used) return;
      if (slots_[i].key == key) break;
    }
    // Backward shift: later entries of the run move up into the hole, so
    // that lookups never need markers for removed entries.
    for (std::size_t j = Next(i);; j = Next(j)) {
      if (!slots_[j].used) break;
      const std::size_t home = Home(slots_[j].key);
      // Moves when its home is not cyclically in (i, j].
      const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i].used = false;
    --size_;
  }

  /// Empties the table, keeping its room.
  void Clear() {
    for (Slot& s : slots_) s.used = false;
    size_ = 0;
  }

  std::size_t Size() const { return size_; }

  template <class F>
  void ForEach(F&& visit) const {
    for (const Slot& s : slots_) {
      if (s.used) visit(s.key, s.value);
    }
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    V value{};
    bool used = false;
  };

  std::size_t Home(std::uint64_t key) const {
    // The keys are packed fields or hashes with weak low bits: mixed first.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & (slots_.size() - 1);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void Rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    size_ = 0;
    for (const Slot& s : old) {
      if (s.used) Put(s.key, s.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace pasture::text
