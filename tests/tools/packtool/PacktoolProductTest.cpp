/*
 * Tests that packtool's info, list, verify and extract keep the product files of a single-file
 * installer apart from its settings entries, name and skip a damaged product file, find the
 * product beside Data without --media, obey --single-file, and carry last-write times through.
 * Each fixture step runs packtool in process through Run, which empties the captured streams
 * first. The product comes from a ProductMedium folder named Product, so commands read it either
 * directly or, via BuildFromDisc, from disc/ given as --media. Damage locates the settings pack
 * from the installer's trailer and then the product region from the catalogue inside it, so it
 * needs an installer that BuildFromDisc has already written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "common/uAnsiLowerCase.h"
#include "pack/ProductCatalog.h"
#include "pack/uFilePack.h"
#include "tests/packager/ProductMedium.h"
#include "tools/packtool/Packtool.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The catalogue names as the host spells them (UTF-8, "/").
std::string HostName(const std::string& name) { return Platform().TerminalText(name, true); }

class PacktoolProductTest : public ProductMediumTest {
 protected:
  // Output is cleared on every call, so each check sees only the last command's text; checks right
  // after BuildFromDisc read the build's own output.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunPacktool(args, out_, err_);
  }
  // Builds the single-file release with the product taken from disc/ (--force: these settings
  // are bare, lint has its errors about them).
  void BuildFromDisc() {
    // Moving Product under disc/ lets --media disc find it while --data names the root that holds
    // Data; the rename back keeps the Product/ paths used by later steps valid.
    fs::create_directories(Path("disc"));
    fs::rename(Path("Product"), Path("disc/Product"));
    ASSERT_EQ(Run({"build", "--program", Path("bare.exe"), "--data", Path(""), "--media", Path("disc"), "-o",
                   Path("Installer.exe"), "--force"}),
              0)
        << out_.str() << err_.str();
    fs::rename(Path("disc/Product"), Path("Product"));
  }
  // Flips a byte in the middle of the stored bytes of a product file's first piece.
  void Damage(const std::string& name) {
    const Bytes file = ReadFile("Installer.exe");
    // The u64 twelve bytes from the end is where the settings pack begins; that pack ends where
    // those twelve trailer bytes start.
    const std::int64_t settingsStart = static_cast<std::int64_t>(GetU64(&file[file.size() - 12]));
    std::int64_t regionStart = 0;
    {
      TFilePack settings(Path("Installer.exe"), PackOpen::Read, settingsStart, static_cast<std::int64_t>(file.size()) - 12);
      const auto entry = settings.GetEntryByName(kProductCatalogName);
      ASSERT_NE(entry, nullptr);
      TProductCatalog catalog;
      ASSERT_TRUE(DecodeProductCatalog(entry->Memory(), entry->Bytes().size(), catalog));
      // The product region sits directly before the settings, catalog.regionSize bytes long, so
      // its start is found by subtracting that size from settingsStart.
      regionStart = settingsStart - static_cast<std::int64_t>(catalog.regionSize);
    }
    TFilePack region(Path("Installer.exe"), PackOpen::Read, regionStart, settingsStart);
    ASSERT_FALSE(region.OpenFailed);
    // Entries in the region are looked up by their case-folded name, so "z.txt" matches whatever
    // case the medium used.
    const int i = region.IndexOf(FoldCase(name));
    ASSERT_GE(i, 0) << name;
    const TFilePackEntry& e = region.Entry(i);
    Bytes damaged = file;
    // The byte in the middle of the stored data is XORed with 0x10, which always changes it, so
    // the file's check must fail while the other entries stay intact.
    damaged[static_cast<std::size_t>(regionStart + e.dataOffset + e.storedSize / 2)] ^= 0x10;
    WriteFile("Installer.exe", damaged);
  }
  std::ostringstream out_, err_;
};

TEST_F(PacktoolProductTest, InfoListVerifyAndExtractShowTheProductApartFromTheSettings) {
  BuildFromDisc();
  EXPECT_NE(out_.str().find("Product:" + HostName(kJapaneseName) + "/300\n"), std::string::npos) << out_.str();

  ASSERT_EQ(Run({"info", Path("Installer.exe")}), 0) << err_.str();
  // Three settings entries: two files of the tree and the product catalogue.
  EXPECT_NE(out_.str().find("entries: 3\n"), std::string::npos) << out_.str();  // two of the tree, the catalogue
  EXPECT_NE(out_.str().find("product: 7 files, 24140 bytes in 7 entries (pieces of at most 67108864 bytes)\n"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("product region: 5000 .. "), std::string::npos) << out_.str();

  ASSERT_EQ(Run({"list", Path("Installer.exe")}), 0) << err_.str();
  const std::string list = out_.str();
  const std::size_t products = list.find("\nproduct files:\n");
  ASSERT_NE(products, std::string::npos) << list;
  EXPECT_NE(list.find("product/catalog\n"), std::string::npos) << list;
  // The catalogue must appear above the "product files:" heading, since it belongs to the settings
  // pack.
  EXPECT_LT(list.find("product/catalog\n"), products) << "the catalogue is an entry of the settings";
  for (const char* line : {"        3000       1  Shared.dll\n", "           0       1  Docs/Sub/b.txt\n",
                           "          90       1  Bin/ReadMe.TXT\n", "7 product files, 24140 bytes in 7 entries\n"}) {
    // Searching from the heading makes sure these lines come from the product section and not from
    // the settings entries.
    EXPECT_NE(list.find(line, products), std::string::npos) << line << list;
  }
  EXPECT_NE(list.find("       300       1  " + HostName(kJapaneseName) + "\n", products), std::string::npos) << list;

  ASSERT_EQ(Run({"verify", Path("Installer.exe")}), 0) << err_.str();
  // Verify counts settings entries and product files separately.
  EXPECT_NE(out_.str().find(": 3 entries and 7 product files OK\n"), std::string::npos) << out_.str();

  ASSERT_EQ(Run({"extract", Path("Installer.exe"), "-o", Path("out")}), 0) << err_.str();
  for (const std::string& name : kExpectedNames) {
    SCOPED_TRACE(HostName(name));
    EXPECT_EQ(ReadFile("out/" + HostName(name)), MediumBytes(name));
  }
  EXPECT_TRUE(fs::exists(Path("out/data/share/messagedata.dat")));
  EXPECT_FALSE(fs::exists(Path("out/Docs/big._pack")));
}

// A flipped byte in a product file is found by verify, which names that file alone; extract
// writes every other file and leaves no part of the damaged one.
TEST_F(PacktoolProductTest, ADamagedProductFileIsNamedAndNotExtracted) {
  BuildFromDisc();
  // Only z.txt is damaged, so verify must fail with exactly one problem and must not name
  // Shared.dll.
  Damage("z.txt");
  EXPECT_EQ(Run({"verify", Path("Installer.exe")}), 1);
  EXPECT_NE(err_.str().find("damaged: product file z.txt: "), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("damaged: product file Shared.dll"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("1 problem(s) in 3 entries and 7 product files"), std::string::npos) << err_.str();

  EXPECT_EQ(Run({"extract", Path("Installer.exe"), "-o", Path("out")}), 1);
  EXPECT_NE(err_.str().find("damaged: product file z.txt: "), std::string::npos) << err_.str();
  // No partial z.txt may remain in out/, while the undamaged files are still written with their
  // medium bytes.
  EXPECT_FALSE(fs::exists(Path("out/z.txt")));
  EXPECT_EQ(ReadFile("out/Shared.dll"), MediumBytes("Shared.dll"));
}

// Without --media the product is taken from the folder that holds Data\, as the packager page
// takes it from beside MakeInstaller.exe; lint and build check it there.
TEST_F(PacktoolProductTest, WithoutMediaTheProductComesFromBesideData) {
  ASSERT_EQ(Run({"build", "--program", Path("bare.exe"), "--data", Path(""), "-o", Path("Installer.exe"), "--force"}), 0)
      << err_.str();
  ASSERT_EQ(Run({"verify", Path("Installer.exe")}), 0) << err_.str();
  EXPECT_NE(out_.str().find("7 product files OK"), std::string::npos) << out_.str();

  // With a listed file gone, lint reports it as matching nothing and the build is refused even
  // with --force, leaving no installer behind.
  fs::remove(Path("Product/Bin/ReadMe.TXT"));
  EXPECT_EQ(Run({"lint", "--data", Path("")}), 1);
  EXPECT_NE(out_.str().find("error: Bin\\readme.txt: matches no file in "), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"build", "--program", Path("bare.exe"), "--data", Path(""), "-o", Path("Installer.exe"), "--force"}), 1);
  EXPECT_NE(err_.str().find("readme.txt: is listed but not on the medium"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(Path("Installer.exe")));
}

// --single-file asks for the single file whatever the settings say: one tree gives both releases.
TEST_F(PacktoolProductTest, TheSingleFileSwitchMakesOneFileFromSettingsThatDoNotAskForIt) {
  std::string settings = kProductSettings;
  // Without SingleFile=true the settings alone would not make a single file; only the switch does.
  settings.erase(settings.find("SingleFile=true\r\n"), std::string("SingleFile=true\r\n").size());
  WriteFile("Data/Share/MessageData.dat", settings);
  for (const bool single : {false, true}) {
    SCOPED_TRACE(single);
    std::vector<std::string> args = {"build", "--program", Path("bare.exe"), "--data", Path(""), "-o",
                                     Path("Installer.exe"), "--force"};
    if (single) args.push_back("--single-file");
    ASSERT_EQ(Run(args), 0) << err_.str();
    ASSERT_EQ(Run({"verify", Path("Installer.exe")}), 0) << err_.str();
    // Product files are verified only when the switch was given.
    EXPECT_EQ(out_.str().find("7 product files OK") != std::string::npos, single) << out_.str();
  }
}

// The catalogue keeps each file's last-write time from the medium, and extract gives it back.
TEST_F(PacktoolProductTest, TimesGoFromTheMediumThroughTheCatalogueToTheExtractedFiles) {
  // Shared.dll goes back 1000 days and ReadMe.TXT five hours before that, so the two times differ
  // and neither is the build time.
  const auto then = fs::last_write_time(Path("Product/Shared.dll")) - std::chrono::hours(24 * 1000);
  fs::last_write_time(Path("Product/Shared.dll"), then);
  fs::last_write_time(Path("Product/Bin/ReadMe.TXT"), then - std::chrono::hours(5));
  BuildFromDisc();
  ASSERT_EQ(Run({"extract", Path("Installer.exe"), "-o", Path("out")}), 0) << err_.str();
  for (const char* name : {"Shared.dll", "Bin/ReadMe.TXT"}) {
    SCOPED_TRACE(name);
    const std::uint64_t medium =
        Platform().OpenFile(Path("Product/") + name, FileMode::OpenRead, FileShare::DenyWrite)->LastWriteTime();
    // A nonzero medium time keeps the equality below from passing when both reads return zero.
    EXPECT_NE(medium, 0u);
    EXPECT_EQ(Platform().OpenFile(Path("out/") + name, FileMode::OpenRead, FileShare::DenyWrite)->LastWriteTime(), medium);
  }
  // The time of 1000 days ago, to the catalogue's 100 ns.
  const auto off = fs::last_write_time(Path("out/Shared.dll")) - then;
  // The catalogue keeps 100 ns ticks, so a host time finer than that can lose its last digits; a
  // difference under a microsecond is accepted.
  EXPECT_LT(std::chrono::abs(off), std::chrono::microseconds(1));
}

}  // namespace
