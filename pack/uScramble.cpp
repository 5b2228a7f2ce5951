/*
 * Scrambles byte blocks with a chained XOR over 8-byte groups, each read as a pair of
 * little-endian 32-bit words. The chain state carries across calls, so a block can be processed
 * window by window. Checksums are built group by group in the same way, with position-weighted
 * 16-bit lanes. ScrambleBlock and BlockChecksum are the one-call forms, ScrambleName is a separate
 * per-byte XOR, and HeaderKeyOf derives a key from a salt's checksum.
 */
#include "pack/uScramble.h"

#include <algorithm>
#include <cstring>

#include "pack/PackFormat.h"

using namespace packformat;

namespace {

// Words are little-endian on every host; big-endian builds swap the bytes after the copy.
inline std::uint32_t LoadWord(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  return v;
}

inline void StoreWord(std::uint8_t* p, std::uint32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  std::memcpy(p, &v, 4);
}

}  // namespace

// The starting chain value mixes the block's total size with the key, so the same bytes scramble
// differently in blocks of different sizes. Only size/8 whole groups are ever changed; the last
// size%8 bytes stay as they are.
TScrambler::TScrambler(std::uint32_t size, bool direction, std::uint32_t key)
    : k0_(kScrambleSeed), k1_(kScrambleSeed), c0_((size + key) ^ kScrambleMask), c1_(c0_), groupsLeft_(size / 8),
      direction_(direction) {}

void TScrambler::Apply(std::uint8_t* data, std::size_t n) {
  // Only whole groups are processed, so every call except a block's last must pass a multiple of 8
  // bytes, or the bytes of a split group are skipped.
  const std::uint32_t groups = static_cast<std::uint32_t>(std::min<std::size_t>(n / 8, groupsLeft_));
  groupsLeft_ -= groups;
  std::uint32_t k0 = k0_, k1 = k1_, c0 = c0_, c1 = c1_;
  std::uint8_t* p = data;
  // In both directions the chain values take the unscrambled words: direction false scrambles, and
  // true reverses it.
  if (!direction_) {
    for (std::uint32_t g = 0; g < groups; ++g, p += 8) {
      const std::uint32_t in0 = LoadWord(p), in1 = LoadWord(p + 4);
      k0 = (k0 + kScrambleStep) ^ c0;
      k1 = (k1 + kScrambleStep) ^ c1;
      StoreWord(p, in0 ^ k0);
      StoreWord(p + 4, in1 ^ k1);
      c0 = in0;
      c1 = in1;
    }
  } else {
    for (std::uint32_t g = 0; g < groups; ++g, p += 8) {
      const std::uint32_t in0 = LoadWord(p), in1 = LoadWord(p + 4);
      k0 = (k0 + kScrambleStep) ^ c0;
      k1 = (k1 + kScrambleStep) ^ c1;
      c0 = in0 ^ k0;
      c1 = in1 ^ k1;
      StoreWord(p, c0);
      StoreWord(p + 4, c1);
    }
  }
  k0_ = k0;
  k1_ = k1;
  c0_ = c0;
  c1_ = c1;
}

void ScrambleBlock(std::uint8_t* data, std::uint32_t size, bool direction, std::uint32_t key) {
  TScrambler(size, direction, key).Apply(data, size);
}

std::string ScrambleName(const std::string& name, bool /*direction*/, std::uint32_t key) {
  std::string out(name);
  // Each byte is XORed with a key that depends only on its position and m, so the same call undoes
  // itself and the direction is ignored.
  const std::uint32_t m = (static_cast<std::uint32_t>(name.size()) + (key ^ kNameScrambleParameter)) & 0xFF;
  for (std::size_t pos = 1; pos <= out.size(); ++pos) {
    const std::uint32_t i = pos & 0xFF;
    const std::uint32_t k = ((i ^ m) + i) & 0xFF;
    out[pos - 1] = static_cast<char>(static_cast<std::uint8_t>(out[pos - 1]) ^ k);
  }
  return out;
}

void TChecksum::Add(const std::uint8_t* data, std::size_t n) {
  const std::size_t groups = n / 8;
  // Two groups per vector: lanes 0-3 for the first of a pair, 4-7 for the second. The weight of
  // every lane of group g (counted from 1 over the whole data) is g * 0x0307.
  typedef std::uint16_t V8 __attribute__((vector_size(16)));
  V8 sum = {0, 0, 0, 0, 0, 0, 0, 0};
  const std::uint16_t first = static_cast<std::uint16_t>((groups_ + 1) * 0x0307u);
  const std::uint16_t second = static_cast<std::uint16_t>((groups_ + 2) * 0x0307u);
  V8 weight = {first, first, first, first, second, second, second, second};
  // The step is two groups' weight, 2 * 0x0307, because each pass of the loop covers two groups.
  const V8 step = {0x060E, 0x060E, 0x060E, 0x060E, 0x060E, 0x060E, 0x060E, 0x060E};
  std::size_t g = 0;
  for (; g + 2 <= groups; g += 2) {
    V8 d;
    std::memcpy(&d, data + 8 * g, 16);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    d = (d << 8) | (d >> 8);
#endif
    sum += d ^ weight;
    weight += step;
  }
  // Lane sums fold into the four running 16-bit sums, wrapping modulo 65536. Bytes beyond the last
  // whole group of this call are not summed.
  for (int j = 0; j < 4; ++j) sum_[j] = static_cast<std::uint16_t>(sum_[j] + sum[j] + sum[j + 4]);
  if (g < groups) {  // one odd group left; its weight is that of lane 0 now
    const std::uint16_t w = weight[0];
    for (int j = 0; j < 4; ++j) {
      const std::uint16_t d = static_cast<std::uint16_t>(data[8 * g + 2 * j] | (data[8 * g + 2 * j + 1] << 8));
      sum_[j] = static_cast<std::uint16_t>(sum_[j] + (d ^ w));
    }
  }
  // groups_ carries the weights across calls, so splitting data at multiples of 8 gives the same
  // value as a single call.
  groups_ += static_cast<std::uint32_t>(groups);
}

std::uint32_t TChecksum::Value() const {
  // Example: one group of eight zero bytes leaves 0x0307 in every lane, so both 32-bit halves are
  // equal and Value is 0, the same as for no data.
  if (groups_ == 0) return 0;
  return (sum_[0] + (static_cast<std::uint32_t>(sum_[1]) << 16)) ^ (sum_[2] + (static_cast<std::uint32_t>(sum_[3]) << 16));
}

std::uint32_t BlockChecksum(const std::uint8_t* data, std::uint32_t size) {
  TChecksum checksum;
  checksum.Add(data, size);
  return checksum.Value();
}

std::uint32_t HeaderKeyOf(const std::uint8_t* salt) { return BlockChecksum(salt, kSaltSize) & kHeaderKeyMask; }
