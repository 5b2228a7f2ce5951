// A single-file release starts as a medium release does: the temporary copy carries the program
// and its settings only, and reads the product from the started file once that file is found to
// carry the same settings.
#include <gtest/gtest.h>

#include "app/SingleFileRelease.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"
#include "tests/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class SingleFileStartTest : public SandboxTest {
 protected:
  // path: a program image of 40 bytes, a product region with the given files, a settings pack with
  // the catalogue, the trailer. Returns where the settings pack starts.
  std::int64_t MakeRelease(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& product) {
    platform_.CreateFolders(FolderPart(path));
    std::vector<TProductInput> inputs;
    for (const auto& file : product) {
      const Bytes bytes = file.second;
      inputs.push_back({file.first, bytes.size(), 0, [bytes] { return std::unique_ptr<TStream>(std::make_unique<TMemoryStream>(bytes)); }});
    }
    std::shared_ptr<TStream> out = Platform().OpenFile(path, FileMode::Create, FileShare::Exclusive);
    out->Write(kImage.data(), kImage.size());
    out->Seek(out->Size());
    const TProductCatalog catalog = WriteProductRegion(*out, inputs, {});
    const std::int64_t settingsStart = out->Size();
    {
      TFilePack pack(out, settingsStart);
      TMemoryStream settings(Bytes{'s', 'e', 't'});
      pack.Add("Data\\Share\\MessageData.dat", settings, true, true);
      TMemoryStream stored(EncodeProductCatalog(catalog));
      pack.Add(kProductCatalogName, stored, true, true);
      pack.Save();
    }
    out->Seek(out->Size());
    AppendExeTrailer(*out, {settingsStart, packformat::kMagicInstaller});
    return settingsStart;
  }
  static OwnFileFacts FactsOf(const std::string& path, TStream& file) {
    ExeTrailer trailer;
    EXPECT_TRUE(ReadExeTrailer(file, trailer));
    return {path, trailer.End(), trailer.magic, trailer.packStart};
  }
  const Bytes kImage = Bytes(40, 0x4D);
};

TEST_F(SingleFileStartTest, TheCopyLeavesTheProductBehindAndReadsItFromTheStartedFile) {
  const Bytes big(300000, 0x5A);
  const std::string started = "D:\\Setup\\Installer.exe";
  const std::int64_t settingsStart = MakeRelease(started, {{"App.exe", Bytes{1, 2, 3}}, {"Doc\\Big.bin", big}});
  const std::shared_ptr<TStream> image = Platform().OpenFile(started, FileMode::OpenRead, FileShare::DenyWrite);
  const OwnFileFacts facts = FactsOf(started, *image);

  TFilePack settings(image, facts.packStart, facts.size - packformat::kTrailerSize);
  bool damaged = true;
  const std::optional<TProductCatalog> catalog = ReadProductCatalog(settings, damaged);
  ASSERT_TRUE(catalog);
  EXPECT_FALSE(damaged);
  const std::int64_t settingsSize = facts.size - packformat::kTrailerSize - settingsStart;

  // The copy: the image, the settings, a trailer pointing behind the image.
  const Bytes copyBytes = RelaunchCopyBytes(*image, facts, catalog->regionSize);
  ASSERT_EQ(copyBytes.size(), kImage.size() + static_cast<std::size_t>(settingsSize) + packformat::kTrailerSize);
  EXPECT_TRUE(std::equal(kImage.begin(), kImage.end(), copyBytes.begin()));
  TMemoryStream copy(copyBytes);
  const OwnFileFacts copyFacts = FactsOf("C:\\Temp\\ist1\\ist1.exe", copy);
  EXPECT_EQ(copyFacts.magic, packformat::kMagicInstaller);
  EXPECT_EQ(copyFacts.packStart, static_cast<std::int64_t>(kImage.size()));

  // The copy finds its product in the started file, every byte of it.
  const std::shared_ptr<TProductRegion> region = OpenStartedRelease(
      started, copy, copyFacts.packStart, copyFacts.size - packformat::kTrailerSize, *catalog);
  ASSERT_TRUE(region);
  ASSERT_EQ(region->Catalog().files.size(), 2u);
  EXPECT_EQ(region->Catalog().files[1].name, "Doc\\Big.bin");
  TMemoryStream read;
  read.CopyFrom(*region->Open(1));
  EXPECT_EQ(read.Bytes(), big);
  // Held by the region: the started file cannot be replaced under the run.
  EXPECT_THROW(Platform().OpenFile(started, FileMode::Create, FileShare::DenyNone), EFileError);
}

TEST_F(SingleFileStartTest, ACopyWhoseStartedFileIsGoneOrOtherFindsNoProduct) {
  const std::string started = "D:\\Setup\\Installer.exe";
  MakeRelease(started, {{"App.exe", Bytes{1, 2, 3}}});
  Bytes copyBytes;
  TProductCatalog catalog;
  {
    const std::shared_ptr<TStream> image = Platform().OpenFile(started, FileMode::OpenRead, FileShare::DenyWrite);
    const OwnFileFacts facts = FactsOf(started, *image);
    TFilePack settings(image, facts.packStart, facts.size - packformat::kTrailerSize);
    bool damaged = false;
    catalog = *ReadProductCatalog(settings, damaged);
    copyBytes = RelaunchCopyBytes(*image, facts, catalog.regionSize);
  }
  TMemoryStream copy(copyBytes);
  const std::int64_t packEnd = static_cast<std::int64_t>(copyBytes.size()) - packformat::kTrailerSize;
  EXPECT_FALSE(OpenStartedRelease("D:\\Setup\\Other.exe", copy, 40, packEnd, catalog));
  EXPECT_FALSE(OpenStartedRelease("", copy, 40, packEnd, catalog));
  // Another release put under the started file's name: other settings, the same product.
  MakeRelease(started, {{"App.exe", Bytes{1, 2, 4}}});
  EXPECT_FALSE(OpenStartedRelease(started, copy, 40, packEnd, catalog));
}

TEST_F(SingleFileStartTest, AMediumReleaseIsCopiedByteForByteAndADamagedCatalogueIsSaid) {
  const std::string path = "D:\\Setup\\Installer.exe";
  platform_.CreateFolders("D:\\Setup");
  {
    TFilePack pack(path, PackOpen::Write, 0, 0);
    TMemoryStream settings(Bytes{'s'});
    pack.Add("Data\\Share\\MessageData.dat", settings, true, true);
    TMemoryStream notACatalogue(Bytes{'x', 'y'});
    pack.Add(kProductCatalogName, notACatalogue, true, true);
    pack.Save();
  }
  {
    const std::unique_ptr<TStream> out = Platform().OpenFile(path, FileMode::OpenReadWrite, FileShare::DenyWrite);
    out->Seek(out->Size());
    AppendExeTrailer(*out, {0, packformat::kMagicInstaller});
  }
  const std::vector<std::uint8_t> whole = ReadWholeFile(path);
  const std::shared_ptr<TStream> file = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  const OwnFileFacts facts = FactsOf(path, *file);
  EXPECT_EQ(RelaunchCopyBytes(*file, facts, 0), whole);
  // A region said to be larger than what lies in front of the settings.
  EXPECT_THROW(RelaunchCopyBytes(*file, facts, 1), EStreamError);

  TFilePack pack(file, facts.packStart, facts.size - packformat::kTrailerSize);
  bool damaged = false;
  EXPECT_FALSE(ReadProductCatalog(pack, damaged));
  EXPECT_TRUE(damaged);
}

}  // namespace
