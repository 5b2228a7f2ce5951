/*
 * Checks the version parser and comparison. CompareVersions orders an installed version against an
 * offered one part by part as numbers, so "1.9" against "1.10" compares 9 with 10 and gives Older.
 * Missing parts count as zero, and any text that is not a version gives Unknown. ParseVersion
 * accepts at most four parts of 32 bits each and refuses a part longer than ten digits.
 */
#include "common/Version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One comparison: the installed and offered texts and the order CompareVersions must give for
// them.
struct OrderCase {
  const char* installed;
  const char* offered;
  TVersionOrder order;
};

TEST(VersionTest, ComparesNumberByNumberWithMissingPartsAsZero) {
  const OrderCase cases[] = {
      {"1.0", "2.0", TVersionOrder::Older},
      {"1.9", "1.10", TVersionOrder::Older},  // numbers, not text
      {"1.10", "1.9", TVersionOrder::Newer},
      {"1", "1.0.0.0", TVersionOrder::Same},
      {"1.0.0.1", "1", TVersionOrder::Newer},
      {"2.0.3.15", "2.0.3.15", TVersionOrder::Same},
      {"007.1", "7.01", TVersionOrder::Same},  // leading zeros are part of the number
      {"4294967295", "4294967294", TVersionOrder::Newer},
      {"1.2.3.4", "1.2.4", TVersionOrder::Older},
      {"", "1.0", TVersionOrder::Unknown},
      {"1.0", "", TVersionOrder::Unknown},
      {"1.0 beta", "1.0", TVersionOrder::Unknown},
      {"v1.0", "1.0", TVersionOrder::Unknown},
      {"1..0", "1.0", TVersionOrder::Unknown},
      {"1.0.", "1.0", TVersionOrder::Unknown},
      {".1", "1.0", TVersionOrder::Unknown},
      {"1.2.3.4.5", "1.0", TVersionOrder::Unknown},  // more than four parts
      {"4294967296", "1.0", TVersionOrder::Unknown},  // past 32 bits
      {"1.0", " 1.0", TVersionOrder::Unknown},
      {"-1", "1", TVersionOrder::Unknown},
  };
  for (const OrderCase& c : cases) {
    // The streamed message names the failing pair, since all cases share one test.
    EXPECT_EQ(CompareVersions(c.installed, c.offered), c.order) << c.installed << " against " << c.offered;
  }
}

TEST(VersionTest, ALongTextIsNoVersionAndItsDigitsAreNotRead) {
  // Four parts, each at the 32-bit maximum, are still a version.
  EXPECT_TRUE(ParseVersion("4294967295.4294967295.4294967295.4294967295").has_value());
  EXPECT_FALSE(ParseVersion(std::string(10000, '1')).has_value());
  // The value is only 1, but sixteen digits exceed the ten-digit limit, so length alone rejects
  // it.
  EXPECT_FALSE(ParseVersion("0000000000000001.0").has_value());  // a part of more than ten digits
}

}  // namespace
