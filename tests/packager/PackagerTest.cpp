/*
 * Tests the installer builder end to end in a temporary folder. The fixture writes a bare program
 * and a Data tree, runs BuildInstaller with fixed program, root and output paths, and keeps the
 * log lines so tests can compare them along with the output bytes. The built file is read back as
 * three parts: the program's bytes, a pack, and a 12-byte trailer whose first eight bytes give the
 * offset where the pack starts; TFilePack opens the span between that offset and the trailer.
 * Further tests cover the tree listing, identical bytes across job runners and under
 * SOURCE_DATE_EPOCH, and builds refused before anything is written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "common/Sha256.h"
#include "pack/ExeTrailer.h"
#include "pack/ProductCatalog.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "packager/ReleaseBuilder.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PackagerTest : public TempFolderTest {
 protected:
  // Lists the Data tree below the test folder, giving each name with the "Data\\" prefix and
  // backslash separators, as the pack stores it.
  std::vector<std::string> List() {
    std::vector<std::string> files;
    ListPackFiles(Path("") + "/", "Data\\", files);
    return files;
  }
  // Fills in the three paths each build here shares and returns the log lines the builder
  // reported, in order.
  std::vector<std::string> Build(ReleaseBuild build) {
    build.programPath = Path("bare.exe");
    build.root = Path("") + "/";
    build.outputPath = Path("Installer.exe");
    std::vector<std::string> log;
    BuildInstaller(build, [&](const std::string& line) { log.push_back(line); });
    return log;
  }
};

// The expected list shows depth-first order by name, with names whose part before the last dot is
// empty left out.
TEST_F(PackagerTest, ListsDepthFirstAndSkipsDotNamesAndOtherAttributes) {
  WriteFile("Data/b.txt", "b");
  WriteFile("Data/A/z.txt", "z");
  WriteFile("Data/A/Deep/y.txt", "y");
  WriteFile("Data/c.d.txt", "c");
  WriteFile("Data/.svn/entries", "skip");
  WriteFile("Data/.hidden", "skip");
  WriteFile("Data/..x", "kept: the part before the last dot is not empty");
  WriteFile("Data/normal.txt", "n");
  WriteFile("Data/temporary.txt", "t");
  WriteFile("Data/flags.txt", "f");
  platform_.SetAttributes(Path("Data/normal.txt"), attr::Normal);
  // Archive is set on this file, yet the extra bit keeps it out of the list; flags.txt, with four
  // attributes including Archive, stays in.
  platform_.SetAttributes(Path("Data/temporary.txt"), attr::Archive | 0x100);
  platform_.SetAttributes(Path("Data/flags.txt"), attr::ReadOnly | attr::Hidden | attr::System | attr::Archive);
  EXPECT_EQ(List(), (std::vector<std::string>{"Data\\..x", "Data\\A\\Deep\\y.txt", "Data\\A\\z.txt", "Data\\b.txt",
                                              "Data\\c.d.txt", "Data\\flags.txt"}));
  // Setting the archive attribute on the normal file makes it packed.
  platform_.SetAttributes(Path("Data/normal.txt"), attr::Archive);
  EXPECT_EQ(List().back(), "Data\\normal.txt");
}

TEST_F(PackagerTest, JapaneseNamesAreShiftJisInsideAndUtf8OnDisk) {
  WriteFile("Data/\xE8\xA1\xA8/\xE8\xAA\xAC\xE6\x98\x8E.txt", "x");  // 表/説明.txt in UTF-8
  // 表 is 0x95 0x5C: its trail byte must not be taken for a separator on the way back to disk.
  const std::string name = "Data\\\x95\x5C\\\x90\xE0\x96\xBE.txt";
  EXPECT_EQ(List(), std::vector<std::string>{name});
  // Reading by the packed Shift_JIS name still finds the file written under its UTF-8 name.
  EXPECT_EQ(ReadWholeFile(Path("") + "/" + name), (Bytes{'x'}));
}

TEST_F(PackagerTest, BuildsProgramPackAndTrailer) {
  const Bytes program = testdata::Binary(20000, 3);
  const Bytes messages = testdata::Text(5000, 4);
  WriteFile("bare.exe", program);
  WriteFile("Data/Share/MessageData.dat", messages);
  WriteFile("Data/Install/Top.bmp", testdata::Picture(30, 20, 5));
  // A leftover temp.pack must be removed because deleteTempPack is set (checked below).
  WriteFile("temp.pack", "stale");

  ReleaseBuild build;
  build.deleteTempPack = true;
  const std::vector<std::string> log = Build(build);
  // In each "Add:" line the last two fields follow the compress and code options: here both are on
  // (1/1), while OptionsOffAndEmptyDataTree gets "/5/0/0" with both off.
  EXPECT_EQ(log, (std::vector<std::string>{"*Make InstallerProgram.", "*Make InstallerData FileList.",
                                           "*Pack InstallerData.", "Add:Data\\Install\\Top.bmp/1894/1/1",
                                           "Add:Data\\Share\\MessageData.dat/5000/1/1", "*Pack FileDataWrite.",
                                           "*Complete."}));
  EXPECT_FALSE(Platform().FileExists(Path("temp.pack")));

  const Bytes file = ReadFile("Installer.exe");
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 20000), program);
  // The trailer's first eight bytes hold the program length, which is where the pack begins; its
  // last four hold a fixed mark.
  EXPECT_EQ(GetU64(&file[file.size() - 12]), 20000u);
  EXPECT_EQ(GetU32(&file[file.size() - 4]), 0xFE482E56u);
  // The pack spans from the end of the program up to the 12-byte trailer.
  TFilePack pack(Path("Installer.exe"), PackOpen::Read, 20000, static_cast<std::int64_t>(file.size()) - 12);
  ASSERT_FALSE(pack.OpenFailed);
  EXPECT_EQ(pack.GetEntryByName("Data\\Share\\MessageData.dat")->Bytes(), messages);
  // With default options, entry 0 is both compressed and scrambled.
  EXPECT_TRUE(pack.Entry(0).compressed && pack.Entry(0).scrambled);
}

TEST_F(PackagerTest, BuildOnEveryCoreWritesTheBytesOfABuildOnOne) {
  WriteFile("bare.exe", testdata::Binary(3000, 1));
  WriteFile("Data/Share/MessageData.dat", testdata::Text(5000, 2));
  WriteFile("Data/Install/Top.bmp", testdata::Picture(200, 150, 3));
  WriteFile("Data/Lib/Big.dll", testdata::Binary(5u << 20, 4));  // more than a window
  for (int i = 0; i < 30; ++i) WriteFile("Data/Small/" + std::to_string(i) + ".txt", testdata::Text(100 + 50 * i, 10 + i));
  ReleaseBuild build;
  // A fixed salt keeps salt drawing from making the two builds differ, so only the runner changes
  // between them.
  build.salt.assign(256, 0x5A);
  build.runner = RunJobsInOrder;
  const std::vector<std::string> log = Build(build);
  const Bytes one = ReadFile("Installer.exe");
  build.runner = nullptr;  // every processor
  // Both the log and the output must match the in-order run.
  EXPECT_EQ(Build(build), log);
  EXPECT_EQ(ReadFile("Installer.exe"), one);
}

// A release whose settings do not ask for a single file keeps the bytes it had before single-file
// releases existed: the digest below is that of this build made by the builder of that time.
// Whatever SingleFile says when it is not "true", the release is that medium release.
TEST_F(PackagerTest, WithoutSingleFileTheReleaseKeepsItsFormerBytes) {
  WriteFile("bare.exe", testdata::Binary(3000, 1));
  WriteFile("Data/Install/Top.bmp", testdata::Picture(40, 30, 3));
  WriteFile("Product/a.txt", "product files beside the installer");
  const std::string settings = "KeyName=Tool\r\nSrcDirectory=Product\\\r\npackage0=\r\n{\r\n0,a.txt,0\r\n}\r\n";
  struct Case {
    const char* line;
    const char* digest;
  };
  // Only the case without a SingleFile line is held to the recorded digest; the others must give
  // the same structure. Note that " TRUE", with its leading space, is not taken as true.
  const Case cases[] = {
      {"", "663A4DD79B99978F40290D80B7B696778B6A37957F961813803ACE6015959286"},
      {"SingleFile=FALSE\r\n", nullptr},
      {"SingleFile=1\r\n", nullptr},
      {"SingleFile= TRUE\r\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteFile("Data/Share/MessageData.dat", settings + c.line);
    ReleaseBuild build;
    build.salt.assign(256, 0x21);
    build.runner = RunJobsInOrder;
    const std::vector<std::string> log = Build(build);
    const Bytes file = ReadFile("Installer.exe");
    if (c.digest) {
      TSha256 hash;
      hash.Update(file.data(), file.size());
      EXPECT_EQ(HexDigest(hash.Final()), c.digest);
    }
    EXPECT_EQ(GetU64(&file[file.size() - 12]), 3000u) << "the settings pack follows the program";
    TFilePack pack(Path("Installer.exe"), PackOpen::Read, 3000, static_cast<std::int64_t>(file.size()) - 12);
    ASSERT_FALSE(pack.OpenFailed);
    // Two entries: Top.bmp and MessageData.dat. There is no catalogue, so nothing from Product is
    // packed.
    EXPECT_EQ(pack.EntryCount(), 2);
    EXPECT_EQ(pack.IndexOf(kProductCatalogName), -1);
    for (const std::string& line : log) EXPECT_EQ(line.find("a.txt"), std::string::npos) << line;
  }
}

TEST_F(PackagerTest, OptionsOffAndEmptyDataTree) {
  WriteFile("bare.exe", "MZ");
  WriteFile("Data/x.txt", "plain");
  ReleaseBuild build;
  // With both options off, the file is stored as written.
  build.compress = build.code = false;
  const std::vector<std::string> log = Build(build);
  EXPECT_EQ(log[3], "Add:Data\\x.txt/5/0/0");
  const Bytes file = ReadFile("Installer.exe");
  // The program "MZ" takes bytes 0 and 1, so the five stored bytes of "plain" start at offset 2.
  EXPECT_EQ(std::string(file.begin() + 2, file.begin() + 7), "plain");  // stored as it is

  // An empty Data tree still gives a trailer and a pack that opens with zero entries.
  std::filesystem::remove_all(Path("Data"));
  std::filesystem::create_directories(Path("Data"));
  Build(ReleaseBuild());
  const Bytes empty = ReadFile("Installer.exe");
  EXPECT_EQ(GetU32(&empty[empty.size() - 4]), 0xFE482E56u);
  TFilePack pack(Path("Installer.exe"), PackOpen::Read, 2, static_cast<std::int64_t>(empty.size()) - 12);
  EXPECT_FALSE(pack.OpenFailed);
  EXPECT_EQ(pack.EntryCount(), 0);
}

TEST_F(PackagerTest, UnreadableFileEndsTheBuildWithAnError) {
  WriteFile("bare.exe", "MZ");
  WriteFile("Data/x.txt", "x");
  // The exclusive handle stays open until the test ends, so the builder cannot create its output
  // and the EFileError reaches the caller.
  auto locked = Platform().OpenFile(Path("Installer.exe"), FileMode::Create, FileShare::Exclusive);
  EXPECT_THROW(Build(ReleaseBuild()), EFileError);
}

TEST_F(PackagerTest, ProgramNamedLikeItsOutputIsToldSoBeforeAnythingIsWritten) {
  WriteFile("installer.exe", "MZ");
  WriteFile("Data/x.txt", "x");
  ReleaseBuild build;
  build.programPath = Path("installer.exe");
  build.root = Path("") + "/";
  // The names differ only in letter case.
  build.outputPath = Path("INSTALLER.EXE");  // another spelling of the same file on Windows
  try {
    BuildInstaller(build, [](const std::string&) {});
    FAIL() << "the build went on over its own program";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find("this program's own file"), std::string::npos) << e.what();
  }
  // The program keeps its two bytes, so nothing was written over it.
  EXPECT_EQ(ReadFile("installer.exe"), (Bytes{'M', 'Z'}));
}

// SOURCE_DATE_EPOCH for one test, put back as it was afterwards.
class EpochVariable {
 public:
  // The old value is saved before any change; a null value unsets the variable rather than setting
  // it.
  explicit EpochVariable(const char* value) {
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) old_ = old;
    if (value) setenv("SOURCE_DATE_EPOCH", value, 1);
    else unsetenv("SOURCE_DATE_EPOCH");
  }
  // Puts back the saved value, or unsets the variable if it was not set before.
  ~EpochVariable() {
    if (old_) setenv("SOURCE_DATE_EPOCH", old_->c_str(), 1);
    else unsetenv("SOURCE_DATE_EPOCH");
  }

 private:
  std::optional<std::string> old_;
};

class ReproduciblePackTest : public PackagerTest {
 protected:
  // Each test starts from the same three inputs.
  void SetUp() override {
    PackagerTest::SetUp();
    WriteInputs();
  }
  void WriteInputs() {
    // Data is removed first so that a file renamed by an earlier change does not stay beside the
    // rewritten one.
    std::filesystem::remove_all(Path("Data"));
    WriteFile("bare.exe", testdata::Binary(4000, 1));
    WriteFile("Data/Share/MessageData.dat", testdata::Text(3000, 2));
    WriteFile("Data/Install/Top.bmp", testdata::Picture(60, 40, 3));
  }
  Bytes BuildBytes(const ReleaseBuild& build = ReleaseBuild()) {
    Build(build);
    return ReadFile("Installer.exe");
  }
  // The pack's salt: 36 bytes into the header block that ends the pack, before the trailer.
  static Bytes SaltOf(const Bytes& installer) {
    // Counting back from the end: 12 trailer bytes, then the 1088-byte header block, then 36 bytes
    // into it. For an installer of N bytes, the salt starts at N - 1064.
    const std::size_t at = installer.size() - 12 - 1088 + 36;
    return Bytes(installer.begin() + at, installer.begin() + at + 256);
  }
};

TEST_F(ReproduciblePackTest, WithTheEpochTheSameInputsGiveTheSameBytesAndEveryInputCounts) {
  const EpochVariable epoch("1700000000");
  const Bytes first = BuildBytes();
  EXPECT_EQ(BuildBytes(), first);
  const Bytes salt = SaltOf(first);
  // No byte is 255, and the salt is not one repeated byte.
  for (std::uint8_t b : salt) ASSERT_LT(b, 255) << "salt bytes are 0..254";
  EXPECT_NE(salt, Bytes(256, salt[0]));

  // Each input on its own changes the salt: a byte of a file, a file's name, the program, an option.
  struct Change {
    const char* what;
    std::function<void(ReleaseBuild&)> apply;
  };
  // Each change is applied to freshly written inputs with a default build, so it is the only
  // difference from the first build.
  const Change changes[] = {
      {"a byte of a file", [&](ReleaseBuild&) { WriteFile("Data/Share/MessageData.dat", testdata::Text(3000, 9)); }},
      {"a name", [&](ReleaseBuild&) {
         std::filesystem::rename(Path("Data/Install/Top.bmp"), Path("Data/Install/Top2.bmp"));
       }},
      {"the program", [&](ReleaseBuild&) { WriteFile("bare.exe", testdata::Binary(4000, 7)); }},
      {"no scrambling", [](ReleaseBuild& b) { b.code = false; }},
      {"the run mode", [](ReleaseBuild& b) { b.magic = packformat::kMagicInPlace; }},
  };
  for (const Change& change : changes) {
    WriteInputs();  // the inputs of the first build again
    ReleaseBuild build;
    change.apply(build);
    EXPECT_NE(SaltOf(BuildBytes(build)), salt) << change.what;
  }
  WriteInputs();
  // Restoring the first inputs must give back the first bytes exactly, which shows that none of
  // the changed builds left state behind.
  EXPECT_EQ(BuildBytes(), first) << "the first inputs give the first bytes again";
}

TEST_F(ReproduciblePackTest, WithoutTheEpochEveryBuildDrawsItsOwnSalt) {
  const EpochVariable epoch(nullptr);
  // With the variable unset, two builds of the same inputs must differ in salt.
  EXPECT_NE(SaltOf(BuildBytes()), SaltOf(BuildBytes()));
}

TEST_F(ReproduciblePackTest, AnEpochThatIsNoNumberStopsTheBuildBeforeAnythingIsWritten) {
  // The empty value, a word, exponent notation and a negative number are each refused with
  // std::invalid_argument naming the variable, and no Installer.exe is left behind.
  for (const char* value : {"", "soon", "17e8", "-1"}) {
    const EpochVariable epoch(value);
    try {
      Build(ReleaseBuild());
      ADD_FAILURE() << "built with SOURCE_DATE_EPOCH=\"" << value << "\"";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("SOURCE_DATE_EPOCH"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Platform().FileExists(Path("Installer.exe"))) << value;
  }
}

// The builder behind packtool and the packager page lists the tree itself: a name the program
// would read as several levels ends the build, named, before anything is packed.
TEST_F(PackagerTest, ANameHoldingWhatWindowsForbidsEndsTheBuildNamingIt) {
  WriteFile("bare.exe", "MZ");
  WriteFile("Data/Share/MessageData.dat", "KeyName=Tool\r\n");
  // On this host the backslashes are ordinary name characters, but in the packed name they would
  // read as path levels.
  WriteFile("Data/Share/..\\..\\..\\..\\etc\\os-release", "planted");
  std::vector<std::string> log;
  ReleaseBuild build;
  build.programPath = Path("bare.exe");
  build.root = Path("") + "/";
  build.outputPath = Path("Installer.exe");
  try {
    BuildInstaller(build, [&](const std::string& line) { log.push_back(line); });
    FAIL() << "the build went on";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find("Data\\Share\\..\\..\\..\\..\\etc\\os-release\": the name \"..\\..\\..\\..\\etc\\"
                                         "os-release\" holds \"\\\", which Windows does not allow in a name"),
              std::string::npos)
        << e.what();
  }
  // The error must come before any file is reported as added.
  for (const std::string& line : log) EXPECT_EQ(line.rfind("Add:", 0), std::string::npos) << line;
}

}  // namespace
