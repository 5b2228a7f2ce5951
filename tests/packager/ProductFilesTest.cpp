/*
 * Tests how the packager reads a single-file product from the settings: which files are listed and
 * in what order, which problems are reported with their install type, how many pack entries the
 * sizes need, and which names the catalogue refuses. The listing tests use the shared medium
 * fixture; the limit tests call the counting and checking functions directly.
 */
#include <gtest/gtest.h>

#include "pack/PackFormat.h"
#include "pack/ProductCatalog.h"
#include "pack/ProductRegion.h"
#include "packager/ProductFiles.h"
#include "settings/MessageTable.h"
#include "tests/packager/ProductMedium.h"

namespace {

TEST_F(ProductMediumTest, ListingNamesEveryListedFileOnceInListingOrderAsTheMediumSpellsIt) {
  const std::vector<std::uint8_t> bytes = ReadFile("Data/Share/MessageData.dat");
  const TMessageTable settings(std::string(bytes.begin(), bytes.end()));
  EXPECT_TRUE(SingleFileAsked(settings));
  const std::string root = ProductSourceRoot(Path("") + "/", settings);
  const TProductListing listing = ListProductFiles(settings, root);
  // The names must match kExpectedNames exactly: each listed file once, in listing order, and
  // spelled as on the medium.
  EXPECT_EQ(listing.names, kExpectedNames);
  EXPECT_TRUE(listing.problems.empty());
}

// What keeps a product from being packed is named, with the list that names it.
TEST_F(ProductMediumTest, ListingNamesWhatCannotBePacked) {
  struct Case {
    const char* line;
    std::string path;  // the end of the problem's path
    const char* message;
  };
  const Case cases[] = {
      {"0,gone.dll,0", "gone.dll", "is listed but not on the medium"},
      {"0,..\\outside.dll,0", "..\\outside.dll", "reaches outside the source folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case adds one bad line after a good one under package3, so the problem must carry type
    // 3 while Shared.dll is still listed.
    const TMessageTable settings("SrcDirectory=Product\\\r\npackage3=\r\n{\r\n0,Shared.dll,0\r\n" + std::string(c.line) +
                                 "\r\n}\r\n");
    const TProductListing listing = ListProductFiles(settings, ProductSourceRoot(Path(""), settings));
    EXPECT_EQ(listing.names, std::vector<std::string>{"Shared.dll"});
    ASSERT_EQ(listing.problems.size(), 1u);
    EXPECT_EQ(listing.problems[0].type, 3);
    EXPECT_TRUE(listing.problems[0].path.ends_with(c.path)) << listing.problems[0].path;
    EXPECT_NE(listing.problems[0].message.find(c.message), std::string::npos) << listing.problems[0].message;
  }
}

// Pack entries: one per file (an empty file too), one per piece of a larger one; the limit is
// one pack's name index, named in the refusal.
TEST(ProductLimit, CountsPiecesAgainstTheNameIndex) {
  constexpr std::uint64_t kLimit = packformat::kMaxHashEntries;
  struct Case {
    std::vector<std::uint64_t> sizes;
    std::uint64_t pieceSize;
    std::uint64_t pieces;
  };
  // Piece counts: with a piece size of 10, sizes 0, 1, 10 and 11 give 1+1+1+2 = 5, since an empty
  // file still takes one entry. In the last case 3 pieces plus 1 byte need 4 entries and the
  // 5-byte file needs 1, for 5 in total.
  const Case cases[] = {
      {{0, 1, 10, 11}, 10, 1 + 1 + 1 + 2},
      {std::vector<std::uint64_t>(kLimit, 0), 10, kLimit},
      {std::vector<std::uint64_t>(kLimit + 1, 0), 10, kLimit + 1},
      {{kLimit * 10}, 10, kLimit},
      {{kLimit * 10 + 1}, 10, kLimit + 1},
      {{kDefaultPieceSize * 3 + 1, 5}, kDefaultPieceSize, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces);
    EXPECT_EQ(ProductPieceTotal(c.sizes, c.pieceSize), c.pieces);
    const std::string problem = ProductLimitProblem(c.sizes, c.pieceSize);
    // At or under the limit, no problem is reported; above it, the message gives the count and the
    // 65535 limit.
    if (c.pieces <= kLimit) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(std::to_string(c.pieces) + " pack entries"), std::string::npos) << problem;
      EXPECT_NE(problem.find("at most 65535"), std::string::npos) << problem;
    }
  }
}

TEST(ProductLimit, NamesTheCatalogueCannotHold) {
  EXPECT_EQ(ProductNameProblem("a\\b.txt"), "");
  // A name of exactly kMaxProductNameSize bytes is accepted; one more byte is refused, and the
  // message gives both the limit and the length.
  EXPECT_EQ(ProductNameProblem(std::string(kMaxProductNameSize, 'n')), "");
  EXPECT_EQ(ProductNameProblem(std::string(kMaxProductNameSize + 1, 'n')), "the name is longer than 1024 bytes (1025)");
  EXPECT_NE(ProductNameProblem("a|b.txt"), "") << "the separator of a piece's entry name";
}

}  // namespace
