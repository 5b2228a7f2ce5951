// The product region of a single-file release: files written from memory read back byte for byte
// through their catalogue, piece after piece; whatever runs the compression, the bytes are the
// same; bad input is refused before anything is written; and every kind of damage throws
// EProductDamaged naming the file, from a reader that holds a window and a block, not a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "common/Xxh64.h"
#include "pack/EntryStream.h"
#include "pack/PackFormat.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"
#include "platform/Workers.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"
#include "tests/pack/TestStreams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kPieceSize = 20000;
const Bytes kProgramImage(3000, 0x4D);  // what lies before the region in the host
const Bytes kSettingsPack(500, 0x53);   // and after it

struct InputFile {
  std::string name;
  Bytes content;
};

// Names with letter case, Shift-JIS (trail bytes 0x5C and 0x7C, which are no separators) and
// folders; an empty file; sizes on and around the piece size; a file of many pieces.
std::vector<InputFile> Inputs() {
  return {
      {"Setup\\ReadMe.TXT", testdata::Text(45000, 1)},
      {"Empty.dat", {}},
      {"\x83\x5C\x83\x74\x83\x67\\\x95\x5C\x83\x7C.txt", testdata::Text(20000, 2)},  // ソフト\表ポ.txt
      {"Program\\App.exe", testdata::Binary(20001, 3)},
      {"Program\\Big.bin", testdata::Binary(130000, 4)},
      {"Data\\Noise.bin", testdata::Noise(25000, 256, 5)},
      {"a", Bytes{'A'}},
  };
}

std::vector<TProductInput> AsInputs(const std::vector<InputFile>& files, std::vector<int>* opens = nullptr) {
  std::vector<TProductInput> inputs;
  for (std::size_t i = 0; i < files.size(); ++i) {
    TProductInput input;
    input.name = files[i].name;
    input.size = files[i].content.size();
    input.lastWrite = 0x01DA000000000000ull + i;
    const Bytes* content = &files[i].content;
    input.open = [content, opens] {
      if (opens) opens->push_back(1);
      return std::make_unique<TMemoryStream>(*content);
    };
    inputs.push_back(std::move(input));
  }
  return inputs;
}

// Reads a stream to its end in reads of chunk bytes.
Bytes ReadAll(TStream& stream, std::size_t chunk) {
  Bytes out, buffer(chunk);
  for (std::size_t n; (n = stream.Read(buffer.data(), buffer.size())) != 0;) out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

class ProductRegionTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    for (int i = 0; i < 256; ++i) salt_[i] = static_cast<std::uint8_t>(i * 7 % 255);
  }
  TProductWriteOptions Options(JobRunner runner = RunJobsInOrder) const {
    TProductWriteOptions options;
    options.pieceSize = kPieceSize;
    options.salt = salt_;
    options.runner = std::move(runner);
    return options;
  }
  // Program image, region, settings pack: as a single-file installer lays them out. Sets
  // regionEnd_ and catalog_.
  std::shared_ptr<TMemoryStream> Host(const std::vector<InputFile>& files, const TProductWriteOptions& options) {
    auto host = std::make_shared<TMemoryStream>(kProgramImage);
    catalog_ = WriteProductRegion(*host, AsInputs(files), options);
    regionEnd_ = host->Size();
    host->Seek(regionEnd_);
    host->Write(kSettingsPack.data(), kSettingsPack.size());
    return host;
  }

  std::uint8_t salt_[256];
  TProductCatalog catalog_;
  std::int64_t regionEnd_ = 0;
};

TEST_F(ProductRegionTest, FilesReadBackByteForByteThroughTheCatalogue) {
  const auto files = Inputs();
  std::vector<std::pair<std::size_t, std::uint64_t>> progress;
  TProductWriteOptions options = Options();
  options.progress = [&](std::size_t file, std::uint64_t done) { progress.emplace_back(file, done); };
  const auto host = Host(files, options);

  EXPECT_EQ(catalog_.regionSize, static_cast<std::uint64_t>(regionEnd_) - kProgramImage.size());
  EXPECT_TRUE(std::equal(kProgramImage.begin(), kProgramImage.end(), host->Bytes().begin())) << "the image is kept";
  EXPECT_EQ(catalog_.pieceSize, kPieceSize);
  ASSERT_EQ(catalog_.files.size(), files.size());
  std::uint32_t entry = 0;
  std::uint64_t done = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const TProductFile& file = catalog_.files[i];
    EXPECT_EQ(file.name, files[i].name) << "letter case kept";
    EXPECT_EQ(file.size, files[i].content.size());
    EXPECT_EQ(file.lastWrite, 0x01DA000000000000ull + i);
    static const std::uint8_t none = 0;  // an empty vector's data() may be null, which the digest must not get
    const Bytes& content = files[i].content;
    EXPECT_EQ(file.digest, TXxh64::Of(content.empty() ? &none : content.data(), content.size()));
    EXPECT_EQ(file.firstEntry, entry);
    EXPECT_EQ(file.pieceCount, PieceCount(file.size, kPieceSize));
    entry += file.pieceCount;
    done += file.size;
    ASSERT_LT(i, progress.size());
    EXPECT_EQ(progress[i], std::make_pair(i, done));
  }
  EXPECT_EQ(catalog_.files[4].pieceCount, 7u);
  EXPECT_EQ(progress.size(), files.size());

  // The catalogue survives its own encoding, as the settings pack carries it.
  const Bytes encoded = EncodeProductCatalog(catalog_);
  TProductCatalog decoded;
  ASSERT_TRUE(DecodeProductCatalog(encoded.data(), encoded.size(), decoded));

  // Pieces are named for the case-folded file name and their number.
  TFilePack pack(host, kProgramImage.size(), regionEnd_);
  ASSERT_FALSE(pack.OpenFailed);
  EXPECT_EQ(pack.EntryCount(), static_cast<int>(entry));
  EXPECT_EQ(pack.Name(0), "setup\\readme.txt");
  EXPECT_EQ(pack.Name(2), "setup\\readme.txt|2");
  for (int i = 0; i < pack.EntryCount(); ++i) {
    // A piece is compressed when that makes it smaller; noise, an empty file and a byte are not.
    const TFilePackEntry& record = pack.Entry(i);
    if (record.compressed) EXPECT_LT(record.storedSize, record.payloadSize) << pack.Name(i);
    else EXPECT_EQ(record.storedSize, record.payloadSize) << pack.Name(i);
    EXPECT_EQ(record.scrambled, 0u);
  }
  EXPECT_NE(pack.Entry(pack.IndexOf("setup\\readme.txt|1")).compressed, 0u);
  EXPECT_EQ(pack.Entry(pack.IndexOf("data\\noise.bin")).compressed, 0u);
  EXPECT_EQ(pack.Entry(pack.IndexOf("data\\noise.bin|1")).compressed, 0u);

  TProductRegion region(host, regionEnd_, decoded);
  ASSERT_FALSE(region.OpenFailed());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    for (const std::size_t chunk : {std::size_t{1000}, std::size_t{65536}}) {
      auto stream = region.Open(i);
      EXPECT_EQ(stream->Size(), static_cast<std::int64_t>(files[i].content.size()));
      EXPECT_EQ(ReadAll(*stream, chunk), files[i].content);
    }
  }
}

// A piece larger than the writer's window is written as it is read; one whose first bytes do not
// compress is stored, and its digest still covers every byte once (its start is read twice).
TEST_F(ProductRegionTest, ALargeIncompressiblePieceIsStoredAndReadsBack) {
  const std::vector<InputFile> files = {
      {"Media\Movie.bin", testdata::Noise(5u << 20, 256, 7)},
      {"Docs\Long.txt", testdata::Text(5u << 20, 8)},
  };
  TProductWriteOptions options = Options();
  options.pieceSize = 6u << 20;
  const auto host = Host(files, options);
  TFilePack pack(host, kProgramImage.size(), regionEnd_);
  ASSERT_EQ(pack.EntryCount(), 2);
  EXPECT_EQ(pack.Entry(0).compressed, 0u);
  EXPECT_NE(pack.Entry(1).compressed, 0u);
  TProductRegion region(host, regionEnd_, catalog_);
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    EXPECT_EQ(catalog_.files[i].digest, TXxh64::Of(files[i].content.data(), files[i].content.size()));
    EXPECT_EQ(ReadAll(*region.Open(i), 1u << 20), files[i].content);
  }
}

TEST_F(ProductRegionTest, SeekingBackReadsTheFileAgain) {
  const auto files = Inputs();
  const auto host = Host(files, Options());
  TProductRegion region(host, regionEnd_, catalog_);
  const Bytes& big = files[4].content;
  auto stream = region.Open(4);
  EXPECT_EQ(ReadAll(*stream, 30000), big);
  stream->Seek(45000);  // inside the third piece
  EXPECT_EQ(ReadAll(*stream, 7000), Bytes(big.begin() + 45000, big.end()));
  stream->Seek(0);
  EXPECT_EQ(ReadAll(*stream, 4096), big);
  // Two files read in turn through the one host stream.
  auto a = region.Open(0);
  auto b = region.Open(2);
  Bytes readA, readB, buffer(3000);
  for (;;) {
    const std::size_t n = a->Read(buffer.data(), buffer.size());
    readA.insert(readA.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    const std::size_t m = b->Read(buffer.data(), buffer.size());
    readB.insert(readB.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(m));
    if (n == 0 && m == 0) break;
  }
  EXPECT_EQ(readA, files[0].content);
  EXPECT_EQ(readB, files[2].content);
}

TEST_F(ProductRegionTest, TheOutputDoesNotDependOnTheRunner) {
  // Pieces large enough to be streamed in windows by the pack, and files small enough to share a
  // batch, so that both of its write paths are run on several threads.
  std::vector<InputFile> files = Inputs();
  files.push_back({"Large\\Program.dll", testdata::Binary(5u << 20, 6)});
  TProductWriteOptions options = Options();
  options.pieceSize = 4u << 20;
  const auto inOrder = Host(files, options);
  const TProductCatalog first = catalog_;
  options.runner = [](int count, const std::function<void(int)>& job) { RunParallel(count, job, 4); };
  const auto parallel = Host(files, options);
  EXPECT_EQ(parallel->Bytes(), inOrder->Bytes());
  EXPECT_EQ(EncodeProductCatalog(catalog_), EncodeProductCatalog(first));
}

TEST_F(ProductRegionTest, RefusalsComeBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<InputFile> files;
    std::uint64_t pieceSize;
    const char* named;  // what the message must name
  };
  const std::vector<Case> cases = {
      {"more pieces than the name index holds", {{"a", Bytes(40000)}, {"b", Bytes(25536)}}, 1, "65535"},
      {"exactly one piece too many", {{"a", Bytes(65535)}, {"b", {}}}, 1, "65535"},
      {"an empty name", {{"", Bytes(3)}}, kPieceSize, "empty"},
      {"a rooted name", {{"\\a.txt", Bytes(3)}}, kPieceSize, "\\a.txt"},
      {"a name with a drive", {{"C:a.txt", Bytes(3)}}, kPieceSize, "C:a.txt"},
      {"a name that climbs out", {{"Data\\..\\..\\a.txt", Bytes(3)}}, kPieceSize, "Data\\..\\..\\a.txt"},
      {"a name with the piece separator", {{"a.txt|1", Bytes(3)}}, kPieceSize, "a.txt|1"},
      {"a name too long", {{std::string(1025, 'n'), Bytes(3)}}, kPieceSize, "1024"},
      {"names that differ in case only", {{"Data\\A.txt", Bytes(3)}, {"data\\a.TXT", Bytes(4)}}, kPieceSize, "data\\a.TXT"},
      {"piece size 0", {{"a", Bytes(3)}}, 0, "512 MiB"},
      {"pieces above the expansion limit", {{"a", Bytes(3)}}, 0x20000001u, "512 MiB"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    TMemoryStream out(kProgramImage);
    TProductWriteOptions options = Options();
    options.pieceSize = test.pieceSize;
    try {
      WriteProductRegion(out, AsInputs(test.files), options);
      ADD_FAILURE() << "not refused";
    } catch (const EStreamError& e) {
      EXPECT_NE(std::string(e.what()).find(test.named), std::string::npos) << e.what();
    }
    EXPECT_EQ(out.Bytes(), kProgramImage);
  }
  // Exactly as many pieces as the index holds are written.
  TMemoryStream out;
  const TProductCatalog catalog = WriteProductRegion(out, AsInputs({{"a", Bytes(65534, 'x')}, {"b", {}}}), [&] {
    TProductWriteOptions options = Options();
    options.pieceSize = 1;
    return options;
  }());
  EXPECT_EQ(catalog.files[1].firstEntry, 65534u);
}

TEST_F(ProductRegionTest, AFileThatFailsOrChangesLeavesNothingBehind) {
  const auto files = Inputs();
  // A file that grew between its listing (which counted its pieces) and its packing.
  auto inputs = AsInputs(files);
  inputs[3].open = [&] {
    Bytes content = files[3].content;
    content.push_back(0);
    return std::make_unique<TMemoryStream>(content);
  };
  TMemoryStream out(kProgramImage);
  EXPECT_THROW(WriteProductRegion(out, inputs, Options()), EStreamError);
  EXPECT_EQ(out.Bytes(), kProgramImage);
}

// Every kind of damage throws EProductDamaged naming the damaged file, from Open or from the read
// that meets it; the other files of the region still read.
TEST_F(ProductRegionTest, DamageThrowsNamingTheFile) {
  const auto files = Inputs();
  constexpr std::size_t kDamaged = 4;  // Program\Big.bin, seven pieces
  constexpr std::size_t kStored = 5;   // Data\Noise.bin, stored as it is
  const auto host = Host(files, Options());
  const Bytes original = host->Bytes();
  const TProductCatalog catalog = catalog_;
  std::int64_t pieceAt = 0, pieceSize = 0, storedAt = 0;
  {
    TFilePack pack(host, kProgramImage.size(), regionEnd_);
    const TFilePackEntry& third = pack.Entry(static_cast<int>(catalog.files[kDamaged].firstEntry + 2));
    pieceAt = pack.RegionStart() + third.dataOffset;
    pieceSize = third.storedSize;
    const TFilePackEntry& stored = pack.Entry(static_cast<int>(catalog.files[kStored].firstEntry + 1));
    ASSERT_EQ(stored.compressed, 0u);
    storedAt = pack.RegionStart() + stored.dataOffset;
  }
  struct Case {
    const char* what;
    std::function<void(Bytes&)> bytes;
    std::function<void(TProductCatalog&)> edit;
    bool otherFilesRead;
    std::size_t file = kDamaged;
  };
  const std::vector<Case> cases = {
      {"a flipped byte in a piece", [&](Bytes& b) { b[static_cast<std::size_t>(pieceAt + pieceSize / 2)] ^= 0x08; }, nullptr, true},
      {"a piece's last stored bytes flipped", [&](Bytes& b) { b[static_cast<std::size_t>(pieceAt + pieceSize - 9)] ^= 0x01; }, nullptr, true},
      {"the host cut short in the region", [&](Bytes& b) { b.resize(static_cast<std::size_t>(regionEnd_ - 10)); }, nullptr, false},
      {"the pieces beyond the region's entries",
       nullptr, [](TProductCatalog& c) { c.files[kDamaged].firstEntry = 1000; }, true},
      {"the pieces of another file", nullptr, [](TProductCatalog& c) { c.files[kDamaged].firstEntry = 0; }, true},
      {"a digest that differs", nullptr, [](TProductCatalog& c) { c.files[kDamaged].digest ^= 1ull << 63; }, true},
      {"a size that differs", nullptr, [](TProductCatalog& c) { c.files[kDamaged].size -= 1; }, true},
      {"a flipped byte in a stored piece", [&](Bytes& b) { b[static_cast<std::size_t>(storedAt + 100)] ^= 0x20; }, nullptr,
       true, kStored},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    auto damaged = std::make_shared<TMemoryStream>(original);
    if (test.bytes) test.bytes(damaged->Bytes());
    TProductCatalog edited = catalog;
    if (test.edit) test.edit(edited);
    TProductRegion region(damaged, regionEnd_, edited);
    try {
      auto stream = region.Open(test.file);
      ReadAll(*stream, 5000);
      ADD_FAILURE() << "no damage found";
    } catch (const EProductDamaged& e) {
      EXPECT_NE(std::string(e.what()).find(files[test.file].name), std::string::npos) << e.what();
    }
    if (test.otherFilesRead) {
      ASSERT_FALSE(region.OpenFailed());
      EXPECT_EQ(ReadAll(*region.Open(0), 5000), files[0].content);
    }
  }
}

TEST_F(ProductRegionTest, ALaterReadOfADamagedFileThrowsAgain) {
  const auto files = Inputs();
  const auto host = Host(files, Options());
  catalog_.files[1].digest ^= 1;  // the empty file: its first read is its end
  TProductRegion region(host, regionEnd_, catalog_);
  auto stream = region.Open(1);
  std::uint8_t byte;
  EXPECT_THROW(stream->Read(&byte, 1), EProductDamaged);
  EXPECT_THROW(stream->Read(&byte, 1), EProductDamaged);
}

TEST_F(ProductRegionTest, ARegionThatIsNotThereFailsTheOpen) {
  const auto files = Inputs();
  const auto host = Host(files, Options());
  const struct {
    const char* what;
    std::int64_t regionEnd;
    std::uint64_t regionSize;
  } cases[] = {
      {"ends past the host", host->Size() + 1, catalog_.regionSize},
      {"starts before the host", regionEnd_, static_cast<std::uint64_t>(regionEnd_) + 1},
      {"empty", regionEnd_, 0},
      {"not a pack", regionEnd_ - 1, catalog_.regionSize},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    TProductCatalog catalog = catalog_;
    catalog.regionSize = test.regionSize;
    TProductRegion region(host, test.regionEnd, catalog);
    EXPECT_TRUE(region.OpenFailed());
    EXPECT_THROW(region.Open(0), EProductDamaged);
  }
}

// A file error of the host mid-file (a medium not ready) is thrown or ends a read short, and the
// reads after it give the rest: no byte is lost or hashed twice, so the digest still matches.
TEST_F(ProductRegionTest, AFileErrorLosesNoBytes) {
  const auto files = Inputs();
  const auto memory = Host(files, Options());
  const auto host = std::make_shared<TFlakyStream>(memory);
  TProductRegion region(host, regionEnd_, catalog_);
  ASSERT_FALSE(region.OpenFailed());
  for (const int failAt : {0, 2, 5}) {
    SCOPED_TRACE(failAt);
    auto stream = region.Open(4);  // seven pieces
    host->reads = 0;
    host->failAt = failAt;
    Bytes read, buffer(7000);
    int thrown = 0;
    for (;;) {
      std::size_t n = 0;
      try {
        n = stream->Read(buffer.data(), buffer.size());
      } catch (const EFileError&) {
        ++thrown;
        continue;
      }
      if (n == 0) break;
      read.insert(read.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    EXPECT_GT(host->reads, failAt + 1);
    EXPECT_LE(thrown, 1);
    EXPECT_EQ(read, files[4].content);
  }
  host->failAt = -1;
}

// A 64 MiB file in one piece is read with the host asked for a window at a time, and an entry
// stream over it holds a window and a block, whatever the file's size.
TEST_F(ProductRegionTest, ReadingALargeFileHoldsAWindowAndABlock) {
  // Every 64 KiB: 8 KiB of text, then a run of one byte value, which compresses fast.
  Bytes large(64u << 20);
  const Bytes text = testdata::Text(1u << 20, 9);
  for (std::size_t at = 0; at < large.size(); at += 64u << 10) {
    std::memcpy(large.data() + at, text.data() + (at >> 4) % (text.size() - 8192), 8192);
    std::memset(large.data() + at + 8192, static_cast<int>(at >> 16) % 251, (64u << 10) - 8192);
  }
  TProductWriteOptions options = Options([](int count, const std::function<void(int)>& job) { RunParallel(count, job); });
  options.pieceSize = kDefaultPieceSize;
  const auto host = Host({{"Large.txt", large}}, options);
  ASSERT_EQ(catalog_.files[0].pieceCount, 1u);

  const auto recording = std::make_shared<TRecordingStream>(host);
  TProductRegion region(recording, regionEnd_, catalog_);
  recording->largest = 0;
  auto stream = region.Open(0);
  EXPECT_TRUE(ReadAll(*stream, 1u << 20) == large);
  EXPECT_LE(recording->largest, kEntryReadWindow);

  TFilePack pack(host, kProgramImage.size(), regionEnd_);
  ASSERT_GT(pack.Entry(0).storedSize, 4 * kEntryReadWindow) << "the stored bytes are many windows";
  auto entry = pack.OpenEntryStream(0, 8192);
  Bytes buffer(100000);
  std::size_t held = 0, total = 0;
  bool same = true;
  for (std::size_t n; (n = entry->Read(buffer.data(), buffer.size())) != 0; total += n) {
    same = same && std::memcmp(buffer.data(), large.data() + total, n) == 0;
    held = std::max(held, entry->HeldBytes());
  }
  EXPECT_EQ(total, large.size());
  EXPECT_TRUE(same);
  EXPECT_LE(held, 64u << 10) << "a window of 8 KiB, a block's input and a block's output";
}

}  // namespace
