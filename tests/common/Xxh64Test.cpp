// The product files' digest against the values of the reference tool (xxhsum -H64, xxHash 0.8.1)
// for every tail the hash treats apart (under 4, 4 to 7, 8 to 31 bytes, whole stripes of 32 and
// what follows them), and the same value however the bytes are split over Update calls.
#include "common/Xxh64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Bytes (i * 131 + 7) mod 256, i from 0.
std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return bytes;
}

TEST(Xxh64Test, GivesTheReferenceValues) {
  struct Case {
    std::size_t size;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {0, 0xef46db3751d8e999ULL},    {1, 0xa96c7f0ce858bbb7ULL},   {3, 0xbed43740ee6332bbULL},
      {4, 0xfa212ae44b3bb23dULL},    {7, 0x2744460dd675d2c0ULL},   {8, 0x994b676b71ce94ddULL},
      {11, 0x97f078da7a1a590cULL},   {31, 0x6711d55e306b5d8fULL},  {32, 0x07f7b8e3bc5d6e25ULL},
      {33, 0x09f85eeb4e1cbe9fULL},   {63, 0xb7c9968c066cb6a5ULL},  {64, 0x50d4159a0411632eULL},
      {65, 0xd277176bff863efcULL},   {100, 0x9ddada11d3dc2d8fULL}, {1000, 0x0bf0bdbcc82eb373ULL},
      {100000, 0xc2bd8810328656cfULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::vector<std::uint8_t> bytes = Pattern(c.size);
    EXPECT_EQ(TXxh64::Of(bytes.data(), bytes.size()), c.expected);
  }
  EXPECT_EQ(TXxh64::Of("abc", 3), 0x44bc2cf5ad770999ULL);
}

TEST(Xxh64Test, TheValueDoesNotDependOnHowTheBytesArrive) {
  const std::vector<std::uint8_t> bytes = Pattern(200);
  const std::uint64_t whole = TXxh64::Of(bytes.data(), bytes.size());
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    TXxh64 h;
    h.Update(bytes.data(), cut);
    EXPECT_EQ(h.Final(), TXxh64::Of(bytes.data(), cut)) << "a value asked for midway leaves the state as it was";
    h.Update(bytes.data() + cut, bytes.size() - cut);
    EXPECT_EQ(h.Final(), whole) << cut;
  }
  TXxh64 byByte;
  for (const std::uint8_t b : bytes) byByte.Update(&b, 1);
  EXPECT_EQ(byByte.Final(), whole);
}

}  // namespace
