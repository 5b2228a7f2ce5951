// A small fixed-size cache from names to opaque values with first-in, first-out replacement.
// THashTable keeps one of 32 slots in front of its buckets; the value is a position in its store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 32-bit wrapping sum over the bytes of s of (byte << (p mod 16)), p counted from 1.
std::uint32_t HashName(const std::string& s);

struct TStringCacheData {
  std::int64_t value = 0;  // 0 when empty
  std::string name;
  std::uint32_t hash = 0;
};

class TStringCache {
 public:
  explicit TStringCache(std::int32_t capacity);

  // Stores value for name: a cached name keeps its slot, a new one takes the slot `next` points
  // at. Names are compared as given (callers pass folded names).
  void Put(const std::string& name, std::int64_t value);
  std::int64_t Get(const std::string& name, std::int64_t defaultValue) const;
  // Slot of name or -1; an empty name is never found.
  std::int32_t IndexOf(const std::string& name) const;
  // Empties every slot; `next` keeps its value. Free when already empty.
  void Clear();

 private:
  std::int32_t capacity_;
  std::vector<TStringCacheData> slots_;
  std::int32_t next_ = 0;
  bool cleared_ = false;
};
