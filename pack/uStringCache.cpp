/*
 * Keeps a fixed ring of name/value slots. Put reuses the slot IndexOf finds for a name, or else
 * overwrites the slot next_ points at and advances next_, so the oldest new name is replaced
 * first. Get and IndexOf scan every slot, comparing the stored hash before the string.
 */
#include "pack/uStringCache.h"

std::uint32_t HashName(const std::string& s) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::uint32_t p = static_cast<std::uint32_t>(i + 1);
    // For "ab" the sum is 97 << 1 plus 98 << 2, which is 194 + 392 = 586; at the sixteenth byte
    // the shift wraps back to 0.
    sum += static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i])) << (p % 16);
  }
  return sum;
}

// A capacity below 1 becomes 1, so the modulo in Put never divides by zero.
TStringCache::TStringCache(std::int32_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {
  slots_.resize(static_cast<std::size_t>(capacity_));
  Clear();
}

std::int32_t TStringCache::IndexOf(const std::string& name) const {
  if (name.empty()) return -1;
  const std::uint32_t h = HashName(name);
  for (std::int32_t i = 0; i < capacity_; ++i) {
    const TStringCacheData& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.hash == h && slot.name == name) return i;
  }
  return -1;
}

void TStringCache::Put(const std::string& name, std::int64_t value) {
  std::int32_t slot = IndexOf(name);
  if (slot < 0) {
    slot = next_;
    next_ = (next_ + 1) % capacity_;
  }
  TStringCacheData& data = slots_[static_cast<std::size_t>(slot)];
  data.value = value;
  data.name = name;
  data.hash = HashName(name);
  cleared_ = false;
}

std::int64_t TStringCache::Get(const std::string& name, std::int64_t defaultValue) const {
  const std::int32_t slot = IndexOf(name);
  return slot < 0 ? defaultValue : slots_[static_cast<std::size_t>(slot)].value;
}

void TStringCache::Clear() {
  if (cleared_) return;
  for (TStringCacheData& slot : slots_) slot = TStringCacheData();
  cleared_ = true;
}
