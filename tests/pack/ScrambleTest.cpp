/*
 * Tests the block checksum and the scramblers of uScramble. BlockChecksum is checked on fixed
 * inputs and against a lane-by-lane reference sum. ScrambleBlock must leave blocks under 8 bytes
 * and the tail after the last whole 8-byte group unchanged, and must undo itself only with the
 * same size and key. ScrambleName must round-trip for any key. TScrambler and TChecksum, fed a
 * block in parts, must give the bytes and sum of one call on the whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pack/uScramble.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FromText(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(BlockChecksum, WrittenValues) {
  // Only whole 8-byte groups are summed, so "abcdefghij" gives the same sum as "abcdefgh", and 7
  // bytes, with no group at all, give 0.
  EXPECT_EQ(BlockChecksum(FromText("abcdefgh").data(), 8), 0x0C040404u);
  EXPECT_EQ(BlockChecksum(FromText("abcdefghij").data(), 10), 0x0C040404u);
  EXPECT_EQ(BlockChecksum(FromText("abcdefg").data(), 7), 0u);
  EXPECT_EQ(BlockChecksum(nullptr, 0), 0u);
  // With all-zero data every lane holds the same sum, so the two 32-bit halves are equal and XOR
  // to 0.
  EXPECT_EQ(BlockChecksum(Bytes(8, 0).data(), 8), 0u);
}

// Lane-by-lane transcription, to check the two-groups-per-vector sum on odd and even counts.
std::uint32_t ChecksumByLanes(const Bytes& d) {
  // Fewer than 8 bytes make no group, which matches the 0 written for 7 bytes above.
  if (d.size() < 8) return 0;
  std::uint16_t s[4] = {}, w[4] = {};
  for (std::size_t g = 0; g < d.size() / 8; ++g) {
    for (int j = 0; j < 4; ++j) {
      // Each lane's weight grows by 0x0307 per group before use and wraps at 16 bits, so the first
      // group is XORed with 0x0307.
      w[j] = static_cast<std::uint16_t>(w[j] + 0x0307);
      // Lane j is the little-endian 16-bit value of bytes 2j and 2j+1 of the group.
      const std::uint16_t lane = static_cast<std::uint16_t>(d[8 * g + 2 * j] | (d[8 * g + 2 * j + 1] << 8));
      s[j] = static_cast<std::uint16_t>(s[j] + (lane ^ w[j]));
    }
  }
  // Lanes 0 and 1 make one 32-bit half and lanes 2 and 3 the other, and the halves are XORed.
  return (s[0] + (static_cast<std::uint32_t>(s[1]) << 16)) ^ (s[2] + (static_cast<std::uint32_t>(s[3]) << 16));
}

TEST(BlockChecksum, AgreesWithLaneByLaneSums) {
  std::mt19937 random(3);
  // The sizes give odd and even group counts (15 gives one group, 16 gives two, 24 gives three)
  // and tails, as 15 and 70001 have.
  for (std::size_t n : {8u, 15u, 16u, 24u, 100u, 4096u, 70001u}) {
    Bytes d(n);
    for (auto& b : d) b = static_cast<std::uint8_t>(random());
    EXPECT_EQ(BlockChecksum(d.data(), static_cast<std::uint32_t>(n)), ChecksumByLanes(d)) << n;
  }
}

TEST(ScrambleBlock, TailAndShortBlocksStayUnchanged) {
  Bytes seven = FromText("1234567");
  ScrambleBlock(seven.data(), 7, false, 99);
  EXPECT_EQ(seven, FromText("1234567"));

  Bytes twelve = FromText("abcdefghijkl");
  ScrambleBlock(twelve.data(), 12, false, 99);
  // Of 12 bytes only the first whole group of 8 changes; the 4-byte tail is kept.
  EXPECT_NE(Bytes(twelve.begin(), twelve.begin() + 8), FromText("abcdefgh"));
  EXPECT_EQ(Bytes(twelve.begin() + 8, twelve.end()), FromText("ijkl"));
}

TEST(ScrambleBlock, InverseOnlyWithTheSameSizeAndKey) {
  std::mt19937 random(5);
  Bytes plain(1000);
  for (auto& b : plain) b = static_cast<std::uint8_t>(random());
  for (std::uint32_t key : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    Bytes d = plain;
    ScrambleBlock(d.data(), 1000, false, key);
    EXPECT_NE(d, plain);
    ScrambleBlock(d.data(), 1000, true, key);
    EXPECT_EQ(d, plain) << key;
  }
  Bytes d = plain;
  ScrambleBlock(d.data(), 1000, false, 7);
  Bytes wrongSize = d;
  // Unscrambling with a size 8 short of the scrambled one does not give back even the 992 bytes it
  // covers.
  ScrambleBlock(wrongSize.data(), 992, true, 7);
  EXPECT_NE(Bytes(wrongSize.begin(), wrongSize.begin() + 992), Bytes(plain.begin(), plain.begin() + 992));
  Bytes wrongKey = d;
  ScrambleBlock(wrongKey.data(), 1000, true, 8);
  EXPECT_NE(wrongKey, plain);
}

TEST(ScrambleName, OwnInverseForAnyKey) {
  for (std::uint32_t key : {0u, 0x5Bu, 0x12345678u}) {
    const std::string name = "data\\share\\messagedata.dat";
    const std::string hidden = ScrambleName(name, false, key);
    EXPECT_EQ(hidden.size(), name.size());
    EXPECT_NE(hidden, name);
    EXPECT_EQ(ScrambleName(hidden, true, key), name);
  }
  // An empty name stays empty.
  EXPECT_EQ(ScrambleName("", false, 1), "");
  // Positions are taken mod 256, so long names still round-trip.
  const std::string longName(700, 'x');
  EXPECT_EQ(ScrambleName(ScrambleName(longName, false, 3), true, 3), longName);
}

}  // namespace

namespace {

// Scrambling and summing in parts, as a writer does a window at a time, gives the bytes and the sum
// of one call on the whole.
TEST(ScrambleParts, PartsGiveTheWholeResult) {
  std::mt19937 random(5);
  Bytes data(100003);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  // Every part size is a multiple of 8, so parts end on group boundaries; 100003 is 12500 groups
  // plus 3 bytes, so the last part ends with a 3-byte tail.
  for (const std::size_t part : {8u, 16u, 24u, 4096u, 65536u}) {
    for (const bool direction : {false, true}) {
      Bytes whole = data, parts = data;
      ScrambleBlock(whole.data(), static_cast<std::uint32_t>(whole.size()), direction, 0x1234567u);
      // The scrambler is given the whole block's size up front, as ScrambleBlock is, and Apply
      // then takes consecutive parts.
      TScrambler scrambler(static_cast<std::uint32_t>(parts.size()), direction, 0x1234567u);
      TChecksum checksum;
      for (std::size_t at = 0; at < parts.size(); at += part) {
        const std::size_t n = std::min(part, parts.size() - at);
        scrambler.Apply(parts.data() + at, n);
        // The sum is taken on the scrambled bytes, part by part, and must equal BlockChecksum over
        // the whole scrambled block.
        checksum.Add(parts.data() + at, n);
      }
      EXPECT_EQ(parts, whole) << part;
      EXPECT_EQ(checksum.Value(), BlockChecksum(whole.data(), static_cast<std::uint32_t>(whole.size()))) << part;
    }
  }
}

}  // namespace
