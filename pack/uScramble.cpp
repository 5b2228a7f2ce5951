#include "pack/uScramble.h"

#include <cstring>

#include "pack/PackFormat.h"

using namespace packformat;

namespace {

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

void ScrambleBlock(std::uint8_t* data, std::uint32_t size, bool direction, std::uint32_t key) {
  const std::uint32_t groups = size / 8;
  if (groups == 0) return;
  std::uint32_t k0 = kScrambleSeed, k1 = kScrambleSeed;
  std::uint32_t c0 = (size + key) ^ kScrambleMask, c1 = c0;
  std::uint8_t* p = data;
  if (!direction) {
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
}

std::string ScrambleName(const std::string& name, bool /*direction*/, std::uint32_t key) {
  std::string out(name);
  const std::uint32_t m = (static_cast<std::uint32_t>(name.size()) + (key ^ kNameScrambleParameter)) & 0xFF;
  for (std::size_t pos = 1; pos <= out.size(); ++pos) {
    const std::uint32_t i = pos & 0xFF;
    const std::uint32_t k = ((i ^ m) + i) & 0xFF;
    out[pos - 1] = static_cast<char>(static_cast<std::uint8_t>(out[pos - 1]) ^ k);
  }
  return out;
}

std::uint32_t BlockChecksum(const std::uint8_t* data, std::uint32_t size) {
  if (size < 8) return 0;
  const std::uint32_t groups = size / 8;
  // Two groups per vector: lanes 0-3 for an even group, 4-7 for the odd one. The weight of every
  // lane of group g (counted from 1) is g * 0x0307.
  typedef std::uint16_t V8 __attribute__((vector_size(16)));
  V8 sum = {0, 0, 0, 0, 0, 0, 0, 0};
  V8 weight = {0x0307, 0x0307, 0x0307, 0x0307, 0x060E, 0x060E, 0x060E, 0x060E};
  const V8 step = {0x060E, 0x060E, 0x060E, 0x060E, 0x060E, 0x060E, 0x060E, 0x060E};
  std::uint32_t g = 0;
  for (; g + 2 <= groups; g += 2) {
    V8 d;
    std::memcpy(&d, data + 8 * g, 16);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    d = (d << 8) | (d >> 8);
#endif
    sum += d ^ weight;
    weight += step;
  }
  std::uint16_t s[4];
  for (int j = 0; j < 4; ++j) s[j] = static_cast<std::uint16_t>(sum[j] + sum[j + 4]);
  if (g < groups) {  // one odd group left; its weight is that of lane 0 now
    const std::uint16_t w = weight[0];
    for (int j = 0; j < 4; ++j) {
      const std::uint16_t d = static_cast<std::uint16_t>(data[8 * g + 2 * j] | (data[8 * g + 2 * j + 1] << 8));
      s[j] = static_cast<std::uint16_t>(s[j] + (d ^ w));
    }
  }
  return (s[0] + (static_cast<std::uint32_t>(s[1]) << 16)) ^ (s[2] + (static_cast<std::uint32_t>(s[3]) << 16));
}

std::uint32_t HeaderKeyOf(const std::uint8_t* salt) { return BlockChecksum(salt, kSaltSize) & kHeaderKeyMask; }
