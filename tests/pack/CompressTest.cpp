#include <gtest/gtest.h>

#include <random>

#include "common/Stream.h"
#include "pack/uCompress.h"
#include "tests/TestData.h"
#include "tests/reference/ReferenceCompressor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Compress(const Bytes& in) { return CompressBytes(in.data(), in.size()); }

bool Expand(const Bytes& in, Bytes& out) { return ExpandBytes(in.data(), in.size(), out); }

Bytes Header(std::uint32_t size) {
  Bytes h = {0x31, 0x50, 0x43, 0xFF, 0x01, 0x00, 0x00, 0x00};
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  return h;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Compress, WrittenExamples) {
  const Bytes allLiteral = {0xFE, 0x7F, 0xFE, 0xFF};
  EXPECT_EQ(Compress({}), Concat(Header(0), Concat(allLiteral, {0x00, 0x00})));
  EXPECT_EQ(Compress({'a', 'b', 'c'}), Concat(Header(3), Concat(allLiteral, {0x03, 0x00, 'a', 'b', 'c'})));
  EXPECT_EQ(Compress({'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}),
            Concat(Header(8), {0xFE, 0x7F, 0xFD, 0xFF, 0xFF, 0x00, 0x61, 0x62, 0x02, 0x00, 0xFE, 0xFE}));
  EXPECT_EQ(Compress({}).size(), 18u);
}

TEST(Compress, StreamInterfaceTakesTheWholeInput) {
  auto in = std::make_unique<TMemoryStream>(Bytes{'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'});
  in->Seek(5);  // compression starts at 0 whatever the position
  auto packed = CompressStream(std::move(in), false);
  EXPECT_EQ(packed->Position(), 0);
  EXPECT_EQ(packed->Size(), 24);
  auto plain = CompressStream(std::move(packed), true);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Position(), 0);
  EXPECT_EQ(plain->Bytes(), (Bytes{'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}));
}

TEST(Compress, BlockEndsAtTheTwoHundredthDistinctValue) {
  Bytes in;
  for (int i = 0; i < 256; ++i) in.push_back(static_cast<std::uint8_t>(i));
  const Bytes out = Compress(in);
  // Two blocks: 200 values, then 56; nothing repeats, so each is an all-literal table, a count
  // and the bytes as they are.
  const Bytes allLiteral = {0xFE, 0x7F, 0xFE, 0xFF};
  Bytes expected = Header(256);
  expected = Concat(expected, allLiteral);
  expected = Concat(expected, {200, 0});
  expected.insert(expected.end(), in.begin(), in.begin() + 200);
  expected = Concat(expected, allLiteral);
  expected = Concat(expected, {56, 0});
  expected.insert(expected.end(), in.begin() + 200, in.end());
  EXPECT_EQ(out, expected);
}

TEST(Compress, MatchesTheLiteralTranscription) {
  std::mt19937 random(7);
  std::vector<Bytes> inputs = {{}, {0}, {0, 0, 0}, Bytes(8192, 'x'), Bytes(8193, 'x'), Bytes(20000, 0)};
  inputs.push_back(testdata::Text(50000, 1));
  inputs.push_back(testdata::Picture(64, 48, 2));
  inputs.push_back(testdata::Binary(40000, 3));
  inputs.push_back(testdata::Noise(30000, 199, 4));
  for (int n : {1, 2, 3, 7, 100, 1000, 9000}) {
    Bytes b(static_cast<std::size_t>(n));
    for (auto& x : b) x = static_cast<std::uint8_t>(random() % (1 + random() % 256));
    inputs.push_back(b);
  }
  for (const Bytes& in : inputs) {
    const Bytes produced = Compress(in);
    ASSERT_EQ(produced, ReferenceCompress(in)) << "input of " << in.size() << " bytes";
    Bytes back;
    ASSERT_TRUE(Expand(produced, back));
    ASSERT_EQ(back, in);
  }
}

// Noisy data with a few recurring pairs fills the 8192-slot pair hash inside one block: counts
// never fall below 1, so used slots are never freed. Without the guard the compressor would
// probe forever; with it the block stops shrinking and is written.
TEST(Compress, FullPairTableEndsTheBlockInsteadOfHanging) {
  const Bytes in = testdata::TableFillingNoise();
  const Bytes produced = Compress(in);
  const Bytes reference = ReferenceCompress(in);
  EXPECT_GT(ReferenceTableFullBlocks(), 0) << "the fixture no longer fills the pair table";
  EXPECT_EQ(produced, reference);
  Bytes back;
  ASSERT_TRUE(Expand(produced, back));
  EXPECT_EQ(back, in);
}

TEST(Expand, OlderFormWithoutMagic) {
  // Size first, 32-bit data count.
  const Bytes older = {0x08, 0, 0, 0, 0xFE, 0x7F, 0xFD, 0xFF, 0xFF, 0x00, 0x61, 0x62, 0x02, 0, 0, 0, 0xFE, 0xFE};
  Bytes out;
  ASSERT_TRUE(Expand(older, out));
  EXPECT_EQ(out, (Bytes{'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}));
  ASSERT_TRUE(Expand({0, 0, 0, 0}, out));
  EXPECT_TRUE(out.empty());
}

TEST(Expand, Refusals) {
  const Bytes allLiteral = {0xFE, 0x7F, 0xFE, 0xFF};
  struct Case {
    const char* what;
    Bytes stream;
  };
  const std::vector<Case> cases = {
      {"too short for a size", {0x31, 0x50, 0x43}},
      {"magic without the rest of the header", {0x31, 0x50, 0x43, 0xFF, 1, 0, 0, 0}},
      {"size above 512 MiB", Concat(Header(0x20000001), Concat(allLiteral, {0, 0}))},
      {"pair table cut short", Concat(Header(1), {0xFE, 0x7F})},
      {"pair table group past code 255", Concat(Header(1), {0xFE, 0x7F, 0xFD, 0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"data count cut short", Concat(Header(1), Concat(allLiteral, {1}))},
      {"packed bytes past the end", Concat(Header(3), Concat(allLiteral, {3, 0, 'a'}))},
      {"more bytes than declared", Concat(Header(2), Concat(allLiteral, {3, 0, 'a', 'b', 'c'}))},
      {"fewer bytes than declared", Concat(Header(4), Concat(allLiteral, {3, 0, 'a', 'b', 'c'}))},
      // codes 254 = (255, 'a') and 255 = (254, 'a') refer to each other through their left sides.
      {"codes referring to each other", Concat(Header(100), {0xFE, 0x7F, 0xFD, 0xFF, 'a', 0x00, 0xFE, 'a', 0x01, 0x00, 0xFF})},
      // code 255 = ('a', 255): expands without end on its right side.
      {"endless right side", Concat(Header(100), {0xFE, 0x7F, 0xFE, 0x61, 0xFF, 0x01, 0x00, 0xFF})},
  };
  for (const Case& c : cases) {
    Bytes out;
    EXPECT_FALSE(Expand(c.stream, out)) << c.what;
  }
  EXPECT_EQ(ExpandBlock(std::make_unique<TMemoryStream>(Concat(Header(0x20000001), Concat(allLiteral, {0, 0})))),
            nullptr);
}

TEST(Expand, DeepButValidNestingExpands) {
  // code 255 = (a, a), 254 = (255, 255), ... 200 = (201, 201): 2^56 bytes would be far too many,
  // so use a chain that grows by one byte per level: c = (c + 1, a).
  Bytes table = {0xFE, 0x7F};  // codes 0..126 literal, then the entry of 127 (literal)
  table.push_back(0x80 + 71);   // 128..199 literal, then the entry of 200
  table.push_back(201);
  table.push_back('a');
  table.push_back(54);  // 55 entries: 201..255
  for (int c = 201; c <= 255; ++c) {
    table.push_back(c == 255 ? 'a' : static_cast<std::uint8_t>(c + 1));
    table.push_back('a');
  }
  const Bytes stream = Concat(Header(57), Concat(table, {1, 0, 200}));
  Bytes out;
  ASSERT_TRUE(Expand(stream, out));
  EXPECT_EQ(out, Bytes(57, 'a'));
}

}  // namespace
