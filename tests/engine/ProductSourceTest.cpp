// The two bodies of the product source: a single-file release names, installs and dates the
// product's files exactly as the medium it was packed from does, letter case and Japanese names
// included, and never asks for a disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/InstallList.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/PackedRelease.h"

namespace {

// Shift-JIS names: "データ", "説明書", "ソフト" (its first character's trail byte is "\") and "表"
// (the same).
const std::string kData = "\x83\x66\x81\x5b\x83\x5e";
const std::string kManual = "\x90\xe0\x96\xbe\x8f\x91";
// These names serve as folder levels below, so a byte equal to a backslash sits inside a name
// rather than between names.
const std::string kSoft = "\x83\x5c\x83\x74\x83\x67";
const std::string kTable = "\x95\x5c";

// 2001-02-03 04:05:06 UTC in 100 ns units since 1601.
constexpr std::uint64_t kBaseTime = 126253047060000000ull;

// Writes eleven files under the medium "D:\Setup\", each with its own bytes and last-write time,
// and keeps what was written in files_ as the expected result.
class ProductSourceTest : public EngineTest {
 protected:
  // The name is relative to the medium root; time is in 100 ns units since 1601.
  struct File {
    std::string name;
    Bytes bytes;
    std::uint64_t time;
  };

  void SetUp() override {
    EngineTest::SetUp();
    const std::vector<std::string> names = {
        "Program\\App.EXE", "Program\\lib\\Core.DLL", "ReadMe.txt", kData + "\\" + kManual + ".txt",
        kSoft + "\\" + kTable + ".txt", kSoft + "\\" + kTable + "\\inner.txt", "Data\\a.dat", "Data\\b.DAT",
        "Data\\sub\\c.dat", "Database\\d.dat", "empty.bin"};
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Hours apart, and each with its own fraction of a second down to the 100 ns.
      const File file{names[i], names[i] == "empty.bin" ? Bytes() : Content(100 + 37 * i, static_cast<std::uint32_t>(i)),
                      kBaseTime + i * 36000000000ull + i * 1234567};
      Put("D:\\Setup\\" + file.name, file.bytes);
      // The time is set after Put, since writing the bytes would set it anew.
      ASSERT_TRUE(Platform().OpenFile("D:\\Setup\\" + file.name, FileMode::OpenReadWrite, FileShare::Exclusive)
                      ->SetLastWriteTime(file.time));
      files_.push_back(file);
    }
  }

  std::uint64_t TimeOf(const std::string& path) const {
    return Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite)->LastWriteTime();
  }

  std::vector<File> files_;
};

// Every pattern, including ones matching nothing or naming a folder without its backslash, must
// expand in the pack to the medium's list, in the same order.
TEST_F(ProductSourceTest, ThePackExpandsEveryListPathAsTheMediumDoes) {
  const TPackedRelease release = PackMedium("D:\\Setup\\", "D:\\Installer.exe");
  const std::shared_ptr<IProductSource> pack = OpenPackSource(release);
  const std::unique_ptr<IProductSource> medium = MakeMediumSource("D:\\Setup\\");
  const std::vector<std::string> paths = {
      "Program\\", "Program\\lib\\", "Data\\", "Database\\", "Data\\*.dat", "Data\\sub\\*.*", "*.txt", "*.*", "Dat*",
      "Data", "Nothing\\", "Data\\*.none", "ReadMe.txt", "Missing.txt", "Program\\App.EXE", kSoft + "\\",
      kSoft + "\\*.txt", kSoft + "\\" + kTable + "\\", kSoft + "\\" + kTable + "\\*.*", kData + "\\" + kManual + ".txt"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::vector<std::string> unheld;
    const std::vector<std::string> expected = medium->Expand(path, nullptr);
    EXPECT_EQ(pack->Expand(path, &unheld), expected);
    EXPECT_TRUE(unheld.empty());
  }
  // Spelt otherwise, a path finds the same files under the names they were packed with; a name
  // not there stays as the line wrote it, to fail as missing.
  const std::vector<std::pair<std::string, std::vector<std::string>>> otherwise = {
      {"program\\", {"Program\\App.EXE", "Program\\lib\\Core.DLL"}},
      {"DATA\\", {"Data\\a.dat", "Data\\b.DAT", "Data\\sub\\c.dat"}},
      {"data\\*.DAT", {"Data\\a.dat", "Data\\b.DAT"}},
      {"readme.TXT", {"ReadMe.txt"}},
      {"PROGRAM\\LIB\\core.dll", {"Program\\lib\\Core.DLL"}},
      {"missing.TXT", {"missing.TXT"}},
  };
  // Lookup ignores letter case but answers with the packed spelling.
  for (const auto& [path, names] : otherwise) {
    SCOPED_TRACE(path);
    EXPECT_EQ(pack->Expand(path, nullptr), names);
  }
}

// Installs the same list from the medium and from the single file and checks the same bytes and
// times in both.
TEST_F(ProductSourceTest, BothBodiesInstallTheNamesAsWrittenWithTheirBytesAndTimes) {
  const std::vector<std::string> list = {"0,Program\\,0",
                                         "0,ReadMe.txt,0",
                                         "0," + kData + "\\,0",
                                         "0," + kSoft + "\\*.txt,0",
                                         "0," + kSoft + "\\" + kTable + "\\,0",
                                         "0,Data\\*.dat,0",
                                         "0,empty.bin,0"};
  const std::string target = "C:\\Apps\\Tool\\";
  // Every file but those no line names.
  const std::set<std::string> unlisted = {"Data\\sub\\c.dat", "Database\\d.dat"};
  Snapshot expected;
  for (const File& f : files_) {
    if (unlisted.count(f.name)) continue;
    // Keys are made the way Take makes them, relative to the sandbox root with forward slashes, as
    // in "C/Apps/Tool/ReadMe.txt".
    expected[std::filesystem::relative(HostPath(target + f.name), root_).generic_string()] = f.bytes;
  }
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "single file" : "medium");
    std::shared_ptr<IProductSource> source = MakeMediumSource("D:\\Setup\\");
    if (packed) {
      const TPackedRelease release = PackMedium("D:\\Setup\\", "D:\\Installer.exe");
      // The medium is deleted after packing, so only the single file can supply the bytes.
      std::filesystem::remove_all(HostPath("D:\\Setup"));
      source = OpenPackSource(release);
    }
    TInstall engine;
    engine.StartInstall(source, "C:\\Apps\\", list, "Tool\\");
    ASSERT_TRUE(RunToEnd(engine, 200));
    ASSERT_EQ(engine.State(), TInstall::InstallDone);

    Snapshot installed;
    for (const auto& [path, bytes] : Take()) {
      if (path.rfind("C/Apps/Tool/", 0) == 0 && bytes) installed[path] = bytes;
    }
    EXPECT_EQ(Difference(expected, installed), "");
    for (const File& f : files_) {
      // Unlisted files were never installed and have no time to compare.
      if (!Exists(target + f.name)) continue;
      SCOPED_TRACE(f.name);
      // The times must match to the 100 ns, fraction of a second included.
      EXPECT_EQ(TimeOf(target + f.name), f.time);
    }
    // The engine and the target are cleared so the second body installs into an empty folder.
    engine.Reset();
    std::filesystem::remove_all(root_ / "C" / "Apps");
  }
}

TEST_F(ProductSourceTest, AFileMissingFromTheSingleFileFailsByNameWithoutAskingForADisk) {
  const TPackedRelease release = PackMedium("D:\\Setup\\", "D:\\Installer.exe");
  // With the medium gone, a file absent from the pack can be found nowhere.
  std::filesystem::remove_all(HostPath("D:\\Setup"));
  TInstall engine;
  int requests = 0;
  // Counts every disk request and answers 0; the lines carry different leading numbers, yet the
  // count must stay 0.
  engine.OnDiskRequest = [&](const std::string&) {
    ++requests;
    return 0;
  };
  engine.StartInstall(OpenPackSource(release), "C:\\Apps\\", {"1,ReadMe.txt,0", "2,Extra\\Missing.txt,0"}, "Tool\\");
  ASSERT_TRUE(RunToEnd(engine, 100));
  EXPECT_EQ(engine.State(), TInstall::Failed);
  EXPECT_EQ(engine.Failure().kind, TFailureKind::SourceMissing);
  // The missing file is named as the started file's path joined to the list's name.
  EXPECT_EQ(engine.Failure().path, "D:\\Installer.exe\\Extra\\Missing.txt");
  EXPECT_EQ(requests, 0);
}

}  // namespace
