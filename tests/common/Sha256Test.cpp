#include "common/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace {

struct Sha256Case {
  std::string input;
  const char* digest;
};

// The FIPS 180-4 examples and lengths around the padding's edges (55 bytes fit one block with the
// length, 56 do not; 64 fill a block exactly).
// The known digests and the pieces, with the processor's SHA instructions and without them.
class Sha256Test : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !TSha256::ProcessorInstructionsAvailable()) GTEST_SKIP() << "no SHA instructions here";
    TSha256::UseProcessorInstructions = GetParam();
  }
  void TearDown() override { TSha256::UseProcessorInstructions = true; }
};
INSTANTIATE_TEST_SUITE_P(Rounds, Sha256Test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ProcessorInstructions" : "Portable"; });

TEST_P(Sha256Test, KnownDigests) {
  const Sha256Case cases[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(55, 'a'), "9F4390F8D30C2DD92EC9F095B65E2B9AE9B0A925A5258E241C9F1E910F734318"},
      {std::string(56, 'a'), "B35439A4AC6F0948B6D6F9E3C6AF0F5F590CE20F1BDE7090EF7970686EC6738A"},
      {std::string(64, 'a'), "FFE054FE7AE0CB6DC65C3AF9B61D5209F439851DB43D0BA5997337DF154668EB"},
      {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  for (const Sha256Case& c : cases) {
    EXPECT_EQ(HexDigest(TSha256::Of(c.input.data(), c.input.size())), c.digest) << c.input.size() << " bytes";
  }
}

// Fed in pieces of every size from 1 to 130, the digest is the one of the whole.
TEST_P(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
  std::string input;
  for (int i = 0; i < 1000; ++i) input += static_cast<char>(i * 7 + 3);
  const TSha256::Digest whole = TSha256::Of(input.data(), input.size());
  for (std::size_t piece = 1; piece <= 130; ++piece) {
    TSha256 hash;
    for (std::size_t at = 0; at < input.size(); at += piece) {
      hash.Update(input.data() + at, std::min(piece, input.size() - at));
    }
    ASSERT_EQ(hash.Final(), whole) << "pieces of " << piece;
  }
  TSha256 empty;
  empty.Update(nullptr, 0);
  EXPECT_EQ(empty.Final(), TSha256::Of("", 0));
}

// Many blocks at once, and the same input both ways.
TEST(Sha256BothWays, TheProcessorInstructionsGiveThePortableDigest) {
  if (!TSha256::ProcessorInstructionsAvailable()) GTEST_SKIP() << "no SHA instructions here";
  std::string input;
  for (int i = 0; i < 100000; ++i) input += static_cast<char>((i * 2654435761u) >> 13);
  for (const std::size_t size : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{4096},
                                 input.size()}) {
    TSha256::UseProcessorInstructions = false;
    const TSha256::Digest portable = TSha256::Of(input.data(), size);
    TSha256::UseProcessorInstructions = true;
    EXPECT_EQ(TSha256::Of(input.data(), size), portable) << size << " bytes";
  }
}

}  // namespace
