// The catalogue of a single-file release: what the writer encodes reads back the same, and the
// reader refuses every catalogue that is not whole and well-formed, without reading past its bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/Xxh64.h"
#include "pack/ProductCatalog.h"
#include "pack/ProductRegion.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TProductFile File(const std::string& name, std::uint64_t size, std::uint32_t first, std::uint64_t pieceSize) {
  TProductFile file;
  file.name = name;
  file.size = size;
  file.lastWrite = 0x01D9A0B0C0D0E0F0ull + size;
  file.digest = TXxh64::Of(name.data(), name.size());
  file.firstEntry = first;
  file.pieceCount = static_cast<std::uint32_t>(PieceCount(size, pieceSize));
  return file;
}

// Files of every piece count that matters: an empty file (one empty piece), one piece exactly
// full, one byte more, several; names with letter case, Shift-JIS (trail bytes 0x5C and 0x7C) and
// folders; the entries deliberately not in file order.
TProductCatalog Sample() {
  TProductCatalog catalog;
  catalog.regionSize = 123456789;
  catalog.pieceSize = 1000;
  catalog.files = {
      File("Program\\Setup.EXE", 2500, 10, 1000),
      File("Empty.txt", 0, 3, 1000),
      File("\x83\x5C\x83\x74\x83\x67\\\x95\x5C\x83\x7C.txt", 1000, 4, 1000),  // ソフト\表ポ.txt
      File("Data\\Full.bin", 1001, 5, 1000),
      File("last", 7, 65534, 1000),
  };
  return catalog;
}

bool Same(const TProductCatalog& a, const TProductCatalog& b) {
  if (a.regionSize != b.regionSize || a.pieceSize != b.pieceSize || a.files.size() != b.files.size()) return false;
  for (std::size_t i = 0; i < a.files.size(); ++i) {
    const TProductFile &x = a.files[i], &y = b.files[i];
    if (x.name != y.name || x.size != y.size || x.lastWrite != y.lastWrite || x.digest != y.digest ||
        x.firstEntry != y.firstEntry || x.pieceCount != y.pieceCount) {
      return false;
    }
  }
  return true;
}

TEST(ProductCatalog, RoundTripKeepsEveryField) {
  for (const TProductCatalog& catalog : {Sample(), TProductCatalog{}}) {
    const Bytes bytes = EncodeProductCatalog(catalog);
    TProductCatalog read;
    read.pieceSize = 77;
    ASSERT_TRUE(DecodeProductCatalog(bytes.data(), bytes.size(), read));
    EXPECT_TRUE(Same(read, catalog));
    EXPECT_EQ(EncodeProductCatalog(read), bytes);
  }
}

TEST(ProductCatalog, EveryCutOrLengthenedCatalogueIsRefusedAndLeavesTheTargetAlone) {
  const Bytes bytes = EncodeProductCatalog(Sample());
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    // A copy of exactly the prefix, so that a read past it would be caught by the sanitizers.
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    TProductCatalog read;
    read.regionSize = 42;
    EXPECT_FALSE(DecodeProductCatalog(cut.data(), cut.size(), read)) << size;
    EXPECT_EQ(read.regionSize, 42u);
    EXPECT_TRUE(read.files.empty());
  }
  Bytes longer = bytes;
  longer.push_back(0);
  TProductCatalog read;
  EXPECT_FALSE(DecodeProductCatalog(longer.data(), longer.size(), read));
}

TEST(ProductCatalog, RefusesCataloguesThatAreNotWellFormed) {
  struct Case {
    const char* what;
    std::function<void(TProductCatalog&)> edit;
  };
  const Case cases[] = {
      {"piece size 0", [](TProductCatalog& c) { c.pieceSize = 0; }},
      {"empty name", [](TProductCatalog& c) { c.files[0].name.clear(); }},
      {"name of 1025 bytes", [](TProductCatalog& c) { c.files[0].name = std::string(1025, 'a'); }},
      {"rooted name", [](TProductCatalog& c) { c.files[0].name = "\\Windows\\a.dll"; }},
      {"name with a drive", [](TProductCatalog& c) { c.files[0].name = "C:a.dll"; }},
      {"name with a stream", [](TProductCatalog& c) { c.files[0].name = "a.dll:hidden"; }},
      {"name that climbs out", [](TProductCatalog& c) { c.files[0].name = "Data\\..\\..\\a.dll"; }},
      {"name with an empty level", [](TProductCatalog& c) { c.files[0].name = "Data\\\\a.dll"; }},
      {"name of a folder", [](TProductCatalog& c) { c.files[0].name = "Data\\"; }},
      {"name with the piece separator", [](TProductCatalog& c) { c.files[0].name = "a.dll|1"; }},
      {"names that differ in case only", [](TProductCatalog& c) { c.files[1].name = "program\\setup.exe"; }},
      {"one piece too many", [](TProductCatalog& c) { ++c.files[0].pieceCount; }},
      {"one piece too few", [](TProductCatalog& c) { --c.files[0].pieceCount; }},
      {"empty file without its piece", [](TProductCatalog& c) { c.files[1].pieceCount = 0; }},
      {"piece beyond entry 65534", [](TProductCatalog& c) { c.files[4].firstEntry = 65535; }},
      {"pieces reaching past 2^32", [](TProductCatalog& c) { c.files[0].firstEntry = 0xFFFFFFFFu; }},
      {"pieces overlapping the next file's",
       [](TProductCatalog& c) { c.files[0].firstEntry = 2; }},  // 2..4 against 3 and 4
      {"pieces inside another file's", [](TProductCatalog& c) { c.files[1].firstEntry = 11; }},
  };
  for (const Case& test : cases) {
    TProductCatalog catalog = Sample();
    {
      const Bytes good = EncodeProductCatalog(catalog);
      TProductCatalog read;
      ASSERT_TRUE(DecodeProductCatalog(good.data(), good.size(), read));
    }
    test.edit(catalog);
    const Bytes bytes = EncodeProductCatalog(catalog);
    TProductCatalog read;
    EXPECT_FALSE(DecodeProductCatalog(bytes.data(), bytes.size(), read)) << test.what;
  }
}

TEST(ProductCatalog, RefusesAWrongSignatureAndACountTheBytesCannotHold) {
  const Bytes good = EncodeProductCatalog(Sample());
  TProductCatalog read;
  Bytes bytes = good;
  bytes[0] ^= 0x20;  // "productCat1.0": the signature is compared exactly
  EXPECT_FALSE(DecodeProductCatalog(bytes.data(), bytes.size(), read));
  bytes = good;
  bytes[15] = 'x';  // the signature's zero padding is part of it
  EXPECT_FALSE(DecodeProductCatalog(bytes.data(), bytes.size(), read));
  bytes = good;
  PutU32(bytes.data() + 32, 0xFFFFFFFFu);
  EXPECT_FALSE(DecodeProductCatalog(bytes.data(), bytes.size(), read));
  bytes = good;
  PutU32(bytes.data() + 32, static_cast<std::uint32_t>(Sample().files.size() - 1));  // a record left over
  EXPECT_FALSE(DecodeProductCatalog(bytes.data(), bytes.size(), read));
}

TEST(ProductCatalog, NamesOfTheMediumAreAccepted) {
  // Shift-JIS trail bytes 0x5C and 0x7C are parts of characters, not separators; dots and blanks
  // inside names are ordinary.
  for (const std::string& name : std::vector<std::string>{"a", "Data\\Sub Folder\\File.Name.txt", "\x95\x5C.txt", "\x83\x7C\\\x83\x7C",
                                 "...a", std::string(1024, 'x')}) {
    EXPECT_EQ(ProductNameFault(name), nullptr) << name;
  }
}

TEST(ProductCatalog, PieceCountOfSizes) {
  const struct {
    std::uint64_t size, pieceSize, pieces;
  } cases[] = {
      {0, 100, 1}, {1, 100, 1}, {100, 100, 1}, {101, 100, 2}, {~std::uint64_t{0}, 1ull << 32, 1ull << 32},
  };
  for (const auto& c : cases) EXPECT_EQ(PieceCount(c.size, c.pieceSize), c.pieces) << c.size;
}

}  // namespace
