/*
 * Computes XXH64 incrementally. Update feeds whole 32-byte stripes through four accumulating lanes
 * and keeps any remainder in a 32-byte buffer. Final merges the lanes, then folds in the total
 * length and the buffered tail, then mixes the result. It works on local copies, so it may be
 * called between updates. Of runs one Update and one Final on a fresh object.
 */
#include "common/Xxh64.h"

#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// n must lie in 1..63; every call here passes a fixed count in that range.
std::uint64_t Rotl(std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

// A little-endian word whatever the alignment, as one load at any optimisation level (the byte
// by byte composition of common/Stream.h's GetU64 becomes eight loads at -Os, and the hash ten
// times slower).
template <typename Word>
Word ReadLittleEndian(const std::uint8_t* p) {
  Word v;
  // memcpy avoids an unaligned access; on big-endian targets the bytes are then swapped, so the
  // word is read as little-endian everywhere.
  std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  if constexpr (sizeof v == 8) {
    v = __builtin_bswap64(v);
  } else {
    v = __builtin_bswap32(v);
  }
#endif
  return v;
}
std::uint64_t Read64(const std::uint8_t* p) { return ReadLittleEndian<std::uint64_t>(p); }
std::uint32_t Read32(const std::uint8_t* p) { return ReadLittleEndian<std::uint32_t>(p); }

std::uint64_t Round(std::uint64_t lane, std::uint64_t input) {
  lane += input * kPrime2;
  return Rotl(lane, 31) * kPrime1;
}

std::uint64_t MergeRound(std::uint64_t hash, std::uint64_t lane) {
  hash ^= Round(0, lane);
  return hash * kPrime1 + kPrime4;
}

// Whole stripes of 32 bytes, one 8-byte word to each lane.
void Stripes(std::uint64_t* lanes, const std::uint8_t* p, std::size_t count) {
  std::uint64_t a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
  for (; count > 0; --count, p += 32) {
    a = Round(a, Read64(p));
    b = Round(b, Read64(p + 8));
    c = Round(c, Read64(p + 16));
    d = Round(d, Read64(p + 24));
  }
  lanes[0] = a, lanes[1] = b, lanes[2] = c, lanes[3] = d;
}

}  // namespace

// With seed 0 the lanes start at prime1 + prime2, prime2, 0 and minus prime1, the last one
// wrapping modulo 2^64.
TXxh64::TXxh64() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1}, buffer_{} {}

void TXxh64::Update(const void* data, std::size_t size) {
  if (size == 0) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  length_ += size;
  if (buffered_ > 0) {
    // A partial stripe is topped up first; if the new bytes do not fill it, they all stay
    // buffered. Example: with 20 buffered and 50 given, 12 are taken here, one stripe then goes
    // straight from the input, and 6 bytes are buffered.
    const std::size_t n = size < 32 - buffered_ ? size : 32 - buffered_;
    std::memcpy(buffer_ + buffered_, p, n);
    buffered_ += n;
    p += n;
    size -= n;
    if (buffered_ < 32) return;
    Stripes(lanes_, buffer_, 1);
    buffered_ = 0;
  }
  Stripes(lanes_, p, size / 32);
  p += size / 32 * 32;
  size %= 32;
  std::memcpy(buffer_, p, size);
  buffered_ = size;
}

std::uint64_t TXxh64::Final() const {
  std::uint64_t hash;
  // Below 32 bytes no stripe was ever taken, so the lanes are unused and the hash starts from
  // prime5 instead.
  if (length_ >= 32) {
    hash = Rotl(lanes_[0], 1) + Rotl(lanes_[1], 7) + Rotl(lanes_[2], 12) + Rotl(lanes_[3], 18);
    for (const std::uint64_t lane : lanes_) hash = MergeRound(hash, lane);
  } else {
    hash = kPrime5;  // the seed, 0, plus the fifth prime
  }
  hash += length_;
  const std::uint8_t* p = buffer_;
  std::size_t left = buffered_;
  // The buffer holds length mod 32 bytes, taken in 8-, 4- and 1-byte steps: a 45-byte input leaves
  // 13, taken as 8, then 4, then 1.
  for (; left >= 8; left -= 8, p += 8) hash = Rotl(hash ^ Round(0, Read64(p)), 27) * kPrime1 + kPrime4;
  if (left >= 4) {
    hash = Rotl(hash ^ (std::uint64_t{Read32(p)} * kPrime1), 23) * kPrime2 + kPrime3;
    left -= 4;
    p += 4;
  }
  for (; left > 0; --left, ++p) hash = Rotl(hash ^ (*p * kPrime5), 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

std::uint64_t TXxh64::Of(const void* data, std::size_t size) {
  TXxh64 h;
  h.Update(data, size);
  return h.Final();
}
