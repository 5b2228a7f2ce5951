#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/Xxh64.h"
#include "pack/PackFormat.h"
#include "pack/ProductCatalog.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"
#include "packager/ReleaseBuilder.h"
#include "platform/Platform.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"
#include "tests/packager/ProductMedium.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class SingleFileTest : public ProductMediumTest {
 protected:
  std::vector<std::string> Build(ReleaseBuild build = ReleaseBuild()) {
    build.programPath = Path("bare.exe");
    build.root = Path("") + "/";
    build.outputPath = Path("Installer.exe");
    std::vector<std::string> log;
    BuildInstaller(build, [&](const std::string& line) { log.push_back(line); });
    return log;
  }
  // The built installer's parts: where the settings pack starts, and the catalogue it carries.
  struct Parts {
    std::int64_t settingsStart = 0;
    TProductCatalog catalog;
  };
  Parts Read() {
    const Bytes file = ReadFile("Installer.exe");
    Parts parts;
    parts.settingsStart = static_cast<std::int64_t>(GetU64(&file[file.size() - 12]));
    EXPECT_EQ(GetU32(&file[file.size() - 4]), packformat::kMagicInstaller);
    TFilePack settings(Path("Installer.exe"), PackOpen::Read, parts.settingsStart,
                       static_cast<std::int64_t>(file.size()) - 12);
    EXPECT_FALSE(settings.OpenFailed);
    const auto entry = settings.GetEntryByName(kProductCatalogName);
    EXPECT_NE(entry, nullptr);
    if (entry) EXPECT_TRUE(DecodeProductCatalog(entry->Memory(), entry->Bytes().size(), parts.catalog));
    return parts;
  }
};

TEST_F(SingleFileTest, TheProductLiesBetweenTheProgramAndTheSettingsPack) {
  const std::vector<std::string> log = Build();
  const Bytes file = ReadFile("Installer.exe");
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 5000), testdata::Binary(5000, 1));
  const Parts parts = Read();
  EXPECT_EQ(static_cast<std::uint64_t>(parts.settingsStart), 5000 + parts.catalog.regionSize);
  EXPECT_GT(parts.catalog.regionSize, 0u);

  std::vector<std::string> names;
  for (const TProductFile& f : parts.catalog.files) names.push_back(f.name);
  EXPECT_EQ(names, kExpectedNames);

  // Every file reads back whole from the region, as the installer reads it.
  auto host = std::shared_ptr<TStream>(Platform().OpenFile(Path("Installer.exe"), FileMode::OpenRead, FileShare::DenyWrite));
  TProductRegion region(host, parts.settingsStart, parts.catalog);
  ASSERT_FALSE(region.OpenFailed());
  for (std::size_t i = 0; i < parts.catalog.files.size(); ++i) {
    const TProductFile& f = parts.catalog.files[i];
    SCOPED_TRACE(f.name);
    const Bytes expected = MediumBytes(f.name);
    EXPECT_EQ(f.size, expected.size());
    TXxh64 digest;
    digest.Update(expected.data(), expected.size());
    EXPECT_EQ(f.digest, digest.Final());
    const std::unique_ptr<TStream> stream = region.Open(i);
    Bytes got(static_cast<std::size_t>(stream->Size()));
    if (!got.empty()) stream->ReadExact(got.data(), got.size());
    EXPECT_EQ(got, expected);
  }

  // The settings pack holds the tree and the catalogue, nothing of the product.
  TFilePack settings(Path("Installer.exe"), PackOpen::Read, parts.settingsStart, static_cast<std::int64_t>(file.size()) - 12);
  EXPECT_EQ(settings.GetNames(),
            (std::vector<std::string>{"data\\install\\top.bmp", "data\\share\\messagedata.dat", kProductCatalogName}));
  EXPECT_NE(std::find(log.begin(), log.end(), "*Pack Product."), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Product:Bin\\ReadMe.TXT/90"), log.end());
}

// The packager page builds in its working folder (root and medium folder empty): the product
// comes from beside MakeInstaller.exe, the folder the page runs in.
TEST_F(SingleFileTest, ThePageTakesTheProductFromItsWorkingFolder) {
  const std::string before = Platform().CurrentFolder();
  ASSERT_TRUE(Platform().SetCurrentFolder(Path("")));
  ReleaseBuild build;
  build.programPath = Path("bare.exe");
  build.outputPath = Path("Installer.exe");
  EXPECT_NO_THROW(BuildInstaller(build, [](const std::string&) {}));
  Platform().SetCurrentFolder(before);
  std::vector<std::string> names;
  for (const TProductFile& f : Read().catalog.files) names.push_back(f.name);
  EXPECT_EQ(names, kExpectedNames);
}

// A file larger than a piece is stored in pieces; the build on every processor writes the bytes
// of a build on one.
TEST_F(SingleFileTest, PiecesAndEveryCoreGiveTheBytesOfOneCore) {
  ReleaseBuild build;
  build.salt.assign(256, 0x33);
  build.pieceSize = 4096;
  build.runner = RunJobsInOrder;
  Build(build);
  const Bytes one = ReadFile("Installer.exe");
  const Parts parts = Read();
  std::uint32_t next = 0;
  for (const TProductFile& f : parts.catalog.files) {
    EXPECT_EQ(f.firstEntry, next) << f.name;
    EXPECT_EQ(f.pieceCount, PieceCount(f.size, 4096)) << f.name;
    next += f.pieceCount;
  }
  EXPECT_EQ(parts.catalog.files[4].pieceCount, 5u);  // z.txt: 20000 bytes
  EXPECT_EQ(parts.catalog.pieceSize, 4096u);

  build.runner = nullptr;  // every processor
  Build(build);
  EXPECT_EQ(ReadFile("Installer.exe"), one);
}

// SOURCE_DATE_EPOCH for one test, put back as it was afterwards.
class EpochVariable {
 public:
  explicit EpochVariable(const char* value) {
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) old_ = old;
    setenv("SOURCE_DATE_EPOCH", value, 1);
  }
  ~EpochVariable() {
    if (old_) setenv("SOURCE_DATE_EPOCH", old_->c_str(), 1);
    else unsetenv("SOURCE_DATE_EPOCH");
  }

 private:
  std::optional<std::string> old_;
};

TEST_F(SingleFileTest, AReproducibleBuildStaysReproducibleWithTheProduct) {
  const EpochVariable epoch("1700000000");
  Build();
  const Bytes first = ReadFile("Installer.exe");
  Build();
  EXPECT_EQ(ReadFile("Installer.exe"), first);
  // A product byte changed gives another installer, settings pack included (its salt covers the
  // catalogue's digests).
  Medium("notes.txt", testdata::Text(50, 60));
  Build();
  const auto saltOf = [](const Bytes& installer) {
    const std::size_t at = installer.size() - 12 - 1088 + 36;
    return Bytes(installer.begin() + at, installer.begin() + at + 256);
  };
  EXPECT_NE(saltOf(ReadFile("Installer.exe")), saltOf(first));
}

// A product that cannot be packed ends the build naming why, and leaves no installer.
TEST_F(SingleFileTest, AProductThatCannotBePackedLeavesNoInstaller) {
  struct Case {
    const char* what;
    std::function<void(ReleaseBuild&)> apply;
    const char* named;
  };
  const Case cases[] = {
      {"a listed file missing", [&](ReleaseBuild&) { std::filesystem::remove(Path("Product/Bin/ReadMe.TXT")); },
       "Bin\\readme.txt: is listed but not on the medium"},
      {"more pieces than the index holds",
       [&](ReleaseBuild& b) {
         Medium("z.txt", Bytes(70000, 'z'));
         b.pieceSize = 1;
       },
       "at most 65535"},
      {"the medium elsewhere", [&](ReleaseBuild& b) { b.media = Path("nowhere"); }, "Shared.dll: is listed but not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteInputs();
    ReleaseBuild build;
    c.apply(build);
    try {
      Build(build);
      ADD_FAILURE() << "built";
    } catch (const EStreamError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Platform().FileExists(Path("Installer.exe")));
  }
}

}  // namespace
