/*
 * Drives the packtool command line end to end through RunPacktool, capturing its output and error
 * streams in string streams and checking each exit code and the messages it prints. Most tests
 * build an installer from a bare program and a Data tree with --force, then read it back with
 * info, list, verify and extract. Others write packs directly with TFilePack, flip bytes, or sign
 * the program to see how each command copes. SafeRelativePath is checked on its own against a
 * table of names. Exit code 0 is success, 1 a failure in the input or files, and 2 a usage
 * mistake, as the cases below expect.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "pack/uCompress.h"
#include "pack/uFilePack.h"
#include "tests/PeWriter.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"
#include "tools/packtool/Packtool.h"
#include "tools/packtool/SafeName.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each case gives a pack name, whether SafeRelativePath accepts it, and the relative form it must
// write out: backslash separators, with "." parts and doubled separators dropped.
TEST(SafeRelativePath, RefusesNamesThatLeaveTheFolder) {
  struct Case {
    std::string name;
    bool ok;
    std::string relative;
  };
  const std::vector<Case> cases = {
      {"data\\share\\messagedata.dat", true, "data\\share\\messagedata.dat"},
      {"a/b\\\\c", true, "a\\b\\c"},
      {".\\a", true, "a"},
      {"a\\..b", true, "a\\..b"},
      {"\x95\x5C\\x", true, "\x95\x5C\\x"},  // the trail byte 0x5C is no separator
      {"..\\evil", false, ""},
      {"a\\..\\..\\evil", false, ""},
      {"a/../b", false, ""},
      {"\\abs", false, ""},
      {"/abs", false, ""},
      {"C:\\x", false, ""},
      {"C:x", false, ""},
      {"a:stream", false, ""},
      {"", false, ""},
      {".\\.", false, ""},
  };
  for (const Case& c : cases) {
    // Seeding the output with "junk" proves SafeRelativePath writes it on both outcomes: an
    // accepted name replaces it, and a refused one must leave it empty.
    std::string relative = "junk";
    EXPECT_EQ(SafeRelativePath(c.name, relative), c.ok) << c.name;
    EXPECT_EQ(relative, c.relative) << c.name;
  }
}

class PacktoolTest : public TempFolderTest {
 protected:
  // Both streams are emptied before each command, so a check never matches text left by an earlier
  // Run.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunPacktool(args, out_, err_);
  }
  // The settings file is noise, not settings: the builds below pass --force over its lint errors.
  void MakeTree() {
    // The program is 3000 bytes, which is why the tests below expect the pack to start at offset
    // 3000 and damage byte 3000 + 20.
    WriteFile("bare.exe", testdata::Binary(3000, 1));
    // This 900-byte text is where the build log's 900 and the size column of list come from.
    WriteFile("tree/Data/Share/MessageData.dat", testdata::Text(900, 2));
    WriteFile("tree/Data/Install/Top.bmp", testdata::Picture(20, 10, 3));
  }
  std::ostringstream out_, err_;
};

TEST_F(PacktoolTest, BuildInfoListVerifyExtract) {
  MakeTree();
  ASSERT_EQ(Run({"build", "--program", Path("bare.exe"), "--data", Path("tree"), "-o", Path("Installer.exe"), "--force"}), 0)
      << err_.str();
  // The build log names each added file by its tree path, with its size of 900 bytes.
  EXPECT_NE(out_.str().find("Add:Data/Share/MessageData.dat/900/1/1\n"), std::string::npos) << out_.str();

  ASSERT_EQ(Run({"info", Path("Installer.exe")}), 0) << err_.str();
  // info reports the trailer magic, a pack start right after the 3000-byte program, and 2 entries,
  // one for each file of the tree.
  EXPECT_NE(out_.str().find("magic 0xFE482E56"), std::string::npos);
  EXPECT_NE(out_.str().find("pack start: 3000\n"), std::string::npos);
  EXPECT_NE(out_.str().find("pack version: 3.0\nentries: 2\n"), std::string::npos) << out_.str();

  ASSERT_EQ(Run({"list", Path("Installer.exe")}), 0);
  EXPECT_NE(out_.str().find("       900"), std::string::npos);
  // list prints names folded to lower case with forward slashes, and extract lays the files out
  // under those same folded names.
  EXPECT_NE(out_.str().find("CS    ok        data/share/messagedata.dat\n"), std::string::npos) << out_.str();

  ASSERT_EQ(Run({"verify", Path("Installer.exe")}), 0) << err_.str();

  ASSERT_EQ(Run({"extract", Path("Installer.exe"), "-o", Path("out")}), 0) << err_.str();
  EXPECT_EQ(ReadFile("out/data/share/messagedata.dat"), testdata::Text(900, 2));
  EXPECT_EQ(ReadFile("out/data/install/top.bmp"), testdata::Picture(20, 10, 3));
}

// A pack written straight by TFilePack, with no program in front of it, has no trailer; info reads
// the whole file as the pack and verify still accepts it.
TEST_F(PacktoolTest, InfoReadsABarePackAsOneRegion) {
  {
    TFilePack pack(Path("bare.pack"), PackOpen::Write, 0, 0);
    TMemoryStream content(Bytes{'x'});
    pack.Add("x", content, true, true);
    pack.Save();
  }
  ASSERT_EQ(Run({"info", Path("bare.pack")}), 0) << err_.str();
  EXPECT_NE(out_.str().find("trailer: none"), std::string::npos);
  EXPECT_EQ(Run({"verify", Path("bare.pack")}), 0);
}

TEST_F(PacktoolTest, DamagedEntriesAreNamed) {
  MakeTree();
  ASSERT_EQ(Run({"build", "--program", Path("bare.exe"), "--data", Path("tree"), "-o", Path("Installer.exe"), "--force"}), 0);
  Bytes file = ReadFile("Installer.exe");
  // Flipping one byte 20 bytes past the program lands in the first stored payload. verify must
  // name only that entry, list marks it DAMAGED yet exits 0, and extract writes the intact entry,
  // skips the damaged one and exits 1.
  file[3000 + 20] ^= 0x55;  // inside the first payload (Data\Install\Top.bmp)
  WriteFile("Installer.exe", file);
  EXPECT_EQ(Run({"verify", Path("Installer.exe")}), 1);
  EXPECT_NE(err_.str().find("damaged: data/install/top.bmp: checksum differs"), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("messagedata"), std::string::npos);
  EXPECT_EQ(Run({"list", Path("Installer.exe")}), 0);
  EXPECT_NE(out_.str().find("DAMAGED"), std::string::npos);
  EXPECT_EQ(Run({"extract", Path("Installer.exe"), "-o", Path("out")}), 1);
  EXPECT_TRUE(Platform().FileExists(Path("out/data/share/messagedata.dat")));
  EXPECT_FALSE(Platform().FileExists(Path("out/data/install/top.bmp")));
}

TEST_F(PacktoolTest, ExtractRefusesNamesThatLeaveTheFolder) {
  {
    TFilePack pack(Path("evil.pack"), PackOpen::Write, 0, 0);
    // Three names that leave the output folder and one that stays inside. Each refusal is reported
    // in lower case with forward slashes, and fine.txt is still written.
    for (const char* name : {"..\\escaped.txt", "\\rooted.txt", "C:\\drive.txt", "fine.txt"}) {
      TMemoryStream content(Bytes{'e'});
      pack.Add(name, content, false, false);
    }
    pack.Save();
  }
  std::filesystem::create_directories(Path("deep/out"));
  EXPECT_EQ(Run({"extract", Path("evil.pack"), "-o", Path("deep/out")}), 1);
  EXPECT_NE(err_.str().find("refused: ../escaped.txt"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("refused: /rooted.txt"), std::string::npos);
  EXPECT_NE(err_.str().find("refused: c:/drive.txt"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("deep/escaped.txt")));
  EXPECT_TRUE(std::filesystem::exists(Path("deep/out/fine.txt")));
  // Counting everything below deep proves nothing landed beside out: only out itself and fine.txt
  // exist.
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(Path("deep")), {}), 2);  // out, fine.txt
}

TEST_F(PacktoolTest, CompressAndExpandRawStreams) {
  WriteFile("in.txt", testdata::Text(20000, 8));
  // compress writes a raw stream that starts with its magic value, and expand restores the
  // original text byte for byte.
  ASSERT_EQ(Run({"compress", Path("in.txt"), Path("in.bpe")}), 0);
  const Bytes packed = ReadFile("in.bpe");
  EXPECT_EQ(GetU32(packed.data()), 0xFF435031u);
  ASSERT_EQ(Run({"expand", Path("in.bpe"), Path("back.txt")}), 0);
  EXPECT_EQ(ReadFile("back.txt"), testdata::Text(20000, 8));
  // A short hand-made stream that expand must reject without leaving an output file behind.
  WriteFile("bad.bpe", Bytes{0x31, 0x50, 0x43, 0xFF, 1, 0, 0, 0, 5, 0, 0, 0, 0xFE});
  EXPECT_EQ(Run({"expand", Path("bad.bpe"), Path("x")}), 1);
  EXPECT_NE(err_.str().find("not a valid compressed stream"), std::string::npos);
  EXPECT_FALSE(Platform().FileExists(Path("x")));
}

TEST_F(PacktoolTest, BadInputGivesAnErrorAndNonZeroExit) {
  MakeTree();
  WriteFile("notapack.bin", testdata::Binary(5000, 4));
  Bytes wrongStart = ReadFile("notapack.bin");
  // Appending this 12-byte trailer to data that is no pack gives a file that info must refuse with
  // "lies outside the file".
  const Bytes trailer = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0x56, 0x2E, 0x48, 0xFE};
  wrongStart.insert(wrongStart.end(), trailer.begin(), trailer.end());
  WriteFile("wrongstart.exe", wrongStart);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // Each case pairs arguments with the expected exit code and a piece of the error text. Usage
  // mistakes give 2, and files that cannot be opened, read or created give 1.
  const std::vector<Case> cases = {
      {{}, 2, "no command"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"list"}, 2, "list takes one FILE"},
      {{"build", "--program", Path("bare.exe"), "--data", Path("tree")}, 2, "missing -o"},
      {{"build", "--program", Path("bare.exe"), "--data", Path("tree"), "-o"}, 2, "-o needs a value"},
      {{"info", Path("missing.exe")}, 1, "Cannot open file"},
      {{"verify", Path("notapack.bin")}, 1, "not a pack of this kit"},
      {{"info", Path("wrongstart.exe")}, 1, "lies outside the file"},
      {{"build", "--program", Path("missing.exe"), "--data", Path("tree"), "-o", Path("o.exe"), "--force"}, 1,
       "Cannot open file"},
      {{"build", "--program", Path("bare.exe"), "--data", Path("bare.exe"), "-o", Path("o.exe")}, 1, "no Data folder"},
      {{"build", "--program", Path("bare.exe"), "--data", Path("tree"), "-o", Path("no/such/dir/o.exe"), "--force"}, 1,
       "Cannot create file"},
      {{"compress", Path("missing"), Path("x")}, 1, "Cannot open file"},
  };
  for (const Case& c : cases) {
    // The message is looked for on the error stream in every case, usage errors included.
    EXPECT_EQ(Run(c.args), c.code) << err_.str();
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
}

TEST_F(PacktoolTest, FailedBuildLeavesNoHalfWrittenInstaller) {
  MakeTree();
  // Holding the settings file open with exclusive sharing makes the build fail while reading it.
  // The error must name that file, and no partly written Installer.exe may remain.
  auto locked = Platform().OpenFile(Path("tree/Data/Share/MessageData.dat"), FileMode::OpenRead, FileShare::Exclusive);
  EXPECT_EQ(Run({"build", "--program", Path("bare.exe"), "--data", Path("tree"), "-o", Path("Installer.exe"), "--force"}), 1);
  EXPECT_NE(err_.str().find("MessageData.dat"), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(Path("Installer.exe")));
}


// --- Signed programs and installers -------------------------------------------------------------

TEST_F(PacktoolTest, ASignedProgramBuildsAnUnsignedInstallerWhoseSignedFormEveryCommandReads) {
  MakeTree();
  Bytes program = testpe::Program(3000);
  // Signing the 3000-byte program appends a 120-byte certificate table, so info reports it at 3000
  // .. 3120 and exits 1, because a bare program holds no pack.
  testpe::Sign(program, 0, 120);
  WriteFile("signed.exe", program);
  ASSERT_EQ(Run({"info", Path("signed.exe")}), 1);  // a program, not a pack
  EXPECT_NE(out_.str().find("signed: yes, certificate table at 3000 .. 3120 (120 bytes)\n"), std::string::npos)
      << out_.str();

  // Building from the signed program leaves the signature out: the installer reads "signed: no",
  // and its pack still starts at 3000, right after the program's code and not after the old table.
  ASSERT_EQ(Run({"build", "--program", Path("signed.exe"), "--data", Path("tree"), "-o", Path("Installer.exe"), "--force"}), 0)
      << err_.str();
  Bytes installer = ReadFile("Installer.exe");
  ASSERT_EQ(Run({"info", Path("Installer.exe")}), 0) << err_.str();
  EXPECT_NE(out_.str().find("signed: no\n"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("pack start: 3000\n"), std::string::npos) << out_.str();

  // Signed with each padding a signing tool may add before its table.
  for (int padding = 0; padding <= 7; ++padding) {
    SCOPED_TRACE(padding);
    Bytes file = installer;
    // Sign returns the offset of the table it added. For every padding, the trailer stays 12 bytes
    // before the installer's unsigned end, and each command must find it there, in front of the
    // table, rather than at the end of the file.
    const std::uint32_t table = testpe::Sign(file, padding, 2000);
    WriteFile("Signed.exe", file);
    ASSERT_EQ(Run({"info", Path("Signed.exe")}), 0) << err_.str();
    const std::string at = std::to_string(table);
    EXPECT_NE(out_.str().find("signed: yes, certificate table at " + at + " .. " + std::to_string(table + 2000)),
              std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("trailer at: " + std::to_string(installer.size() - 12) + ", before the certificate table\n"),
              std::string::npos);
    EXPECT_NE(out_.str().find("magic 0xFE482E56"), std::string::npos);
    // The pack region ends where the trailer starts, so the padding and the certificate table lie
    // outside it.
    EXPECT_NE(out_.str().find("region: 3000 .. " + std::to_string(installer.size() - 12) + "\n"), std::string::npos);
    EXPECT_EQ(Run({"verify", Path("Signed.exe")}), 0) << err_.str();
    ASSERT_EQ(Run({"list", Path("Signed.exe")}), 0);
    EXPECT_NE(out_.str().find("2 entries"), std::string::npos);
    // Each pass extracts into a new folder, because files from the previous pass would be refused.
    const std::string out = "out" + std::to_string(padding);  // extract creates new files only
    ASSERT_EQ(Run({"extract", Path("Signed.exe"), "-o", Path(out)}), 0) << err_.str();
    EXPECT_EQ(ReadFile(out + "/data/share/messagedata.dat"), testdata::Text(900, 2));
  }

  // A table that no longer ends the file is reported, and the trailer is looked for at the end.
  Bytes file = installer;
  testpe::Sign(file, 0, 64);
  file.push_back(0);
  WriteFile("Appended.exe", file);
  EXPECT_EQ(Run({"info", Path("Appended.exe")}), 1);
  EXPECT_NE(out_.str().find("which does not end at the end of the file"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("trailer: none"), std::string::npos);
}

}  // namespace
