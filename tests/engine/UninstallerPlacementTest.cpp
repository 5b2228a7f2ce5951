// The uninstaller phase: the layout of UnInstall.exe (image, pack, trailer), which entries its
// pack takes over, the stored record, and how unreadable entries and write failures end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/Stream.h"
#include "engine/RegistryEntries.h"
#include "engine/UninstallRecord.h"
#include "engine/UninstallerPlacement.h"
#include "engine/uShortcut.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/PeImage.h"
#include "pack/uFilePack.h"
#include "packager/ReleaseBuilder.h"
#include "settings/DataFiles.h"
#include "tests/PeWriter.h"
#include "tests/TestData.h"
#include "tests/engine/FinishTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kMedium = "C:\\Medium\\";
const std::string kUninstaller = "C:\\Apps\\Tool\\UnInstall.exe";
// An earlier installation's record of four lines; placement stores it line for line, ending each
// with CR LF, as the first test reads back.
const std::vector<std::string> kRecord = {"sub,Tool\\", "file,UnInstall.exe", "file,App.exe,0",
                                          "link,C:\\Users\\User\\Desktop\\App.lnk"};

// What an installer's Data\ tree holds, and which of it the uninstaller takes.
const struct {
  // Written with forward slashes; TakenNames turns them into the backslashed, lowercased form the
  // pack lists.
  const char* path;  // below the medium
  bool taken;
} kTree[] = {
    {"Data/Share/MessageData.dat", true},
    {"Data/Share/Sub/readme.txt", true},
    {"Data/Shared/extra.txt", true},  // the test is a plain substring test
    {"Data/UnInstall/Top1.bmp", true},
    {"Data/Install/Top1.bmp", false},
    {"Data/UnInstallOld/x.txt", false},  // "data\uninstall\" needs its backslash
    {"Data/Other/y.txt", false},
};

class UninstallerPlacementTest : public FinishTest {
 protected:
  void SetUp() override {
    FinishTest::SetUp();
    Settings("ErrorOk=OK\r\n");
    program_ = testdata::Binary(9000, 7);
    WriteFile("C/Medium/bare.exe", program_);
    for (const auto& f : kTree) WriteFile(std::string("C/Medium/") + f.path, std::string("content of ") + f.path);
    // Overwrites the text written for this path just above, so the uninstaller's picture entry
    // holds real picture bytes.
    WriteFile("C/Medium/Data/UnInstall/Top1.bmp", testdata::Picture(40, 30, 1));
    platform_.CreateFolders("C:\\Apps\\Tool");
  }

  // Installer.exe as the packager builds it from the medium's tree; its pack opened as at start-up.
  void BuildInstaller() {
    // Nothing is listed here but the three paths; the messages the builder reports go to a
    // callback that drops them.
    ReleaseBuild build;
    build.programPath = kMedium + "bare.exe";
    build.root = kMedium;
    build.outputPath = kMedium + "Installer.exe";
    ::BuildInstaller(build, [](const std::string&) {});
    OpenOwnPack();
  }
  void OpenOwnPack() {
    const std::int64_t size = static_cast<std::int64_t>(ReadWholeFile(kMedium + "Installer.exe").size());
    // The pack lies between the end of the program image (program_.size(), where the builder
    // appended it) and the 12-byte trailer; with a 9000-byte image and a file of N bytes it spans
    // [9000, N-12).
    ownPack_ = std::make_unique<TFilePack>(kMedium + "Installer.exe", PackOpen::Read, static_cast<std::int64_t>(program_.size()), size - 12);
    ASSERT_FALSE(ownPack_->OpenFailed);
  }

  TUninstallerPlacement Place(const std::string& exe, std::int64_t packStart, TFilePack* pack,
                              const std::vector<std::string>& record = kRecord) {
    // With a null pack the data files come from the medium's disk tree instead, as the test
    // without a pack shows.
    const TDataFiles files(pack, kMedium);
    return PlaceUninstaller(Context(), TUninstallerSource{exe, packStart, &files}, record);
  }
  TUninstallerPlacement PlaceFromInstaller(const std::vector<std::string>& record = kRecord) {
    return Place(kMedium + "Installer.exe", static_cast<std::int64_t>(program_.size()), ownPack_.get(), record);
  }

  // UnInstall.exe taken apart: checks the image and the trailer, opens the pack behind them.
  std::unique_ptr<TFilePack> OpenUninstaller(const Bytes& image) {
    const Bytes file = ReadWholeFile(kUninstaller);
    // The file must be longer than image plus trailer, or there is no room for a pack at all.
    EXPECT_GT(file.size(), image.size() + 12);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin())) << "the image is not the program's start";
    // The trailer holds the image length as 8 bytes, then a 4-byte magic; the image length is
    // where the pack begins.
    EXPECT_EQ(GetU64(&file[file.size() - 12]), image.size());
    EXPECT_EQ(GetU32(&file[file.size() - 4]), packformat::kMagicUninstaller);
    // Opened over the same span rule as the installer's own pack: from the end of the image to the
    // start of the trailer.
    auto pack = std::make_unique<TFilePack>(kUninstaller, PackOpen::Read, static_cast<std::int64_t>(image.size()),
                                            static_cast<std::int64_t>(file.size()) - 12);
    EXPECT_FALSE(pack->OpenFailed);
    return pack;
  }
  static std::string Content(TFilePack& pack, const std::string& name) {
    const auto stream = pack.GetEntryByName(name);
    // A missing entry gives a marker string instead of failing, so a comparison shows which entry
    // was absent.
    if (!stream) return "<none>";
    return std::string(stream->Bytes().begin(), stream->Bytes().end());
  }
  // The names the uninstaller must hold, as the pack stores them, in tree order, record last.
  static std::vector<std::string> TakenNames() {
    std::vector<std::string> names;
    for (const auto& f : kTree) {
      if (!f.taken) continue;
      std::string name = f.path;
      // Lowercasing matches the pack's stored names; lookups through Content use mixed case, so
      // the tests expect the pack to find names regardless of case.
      for (char& c : name) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      names.push_back(name);
    }
    // Backslash sorts below letters, so "data\share\..." comes before "data\shared\..."; the
    // record entry is appended after sorting, as the pack stores it last.
    std::sort(names.begin(), names.end());  // the host lists a folder by name
    names.push_back("uninstalldata.dat");
    return names;
  }

  Bytes program_;
  std::unique_ptr<TFilePack> ownPack_;
};

TEST_F(UninstallerPlacementTest, ImageCutAtThePackStartThenTheUninstallEntriesTheRecordAndTheTrailer) {
  BuildInstaller();
  // Placement from the built installer: every taken entry is copied, none is left out and no
  // notice is shown.
  const TUninstallerPlacement placed = PlaceFromInstaller();
  EXPECT_TRUE(placed.placed);
  EXPECT_TRUE(placed.leftOut.empty());
  EXPECT_TRUE(notices_.empty());

  const auto pack = OpenUninstaller(program_);
  EXPECT_EQ(pack->GetNames(), TakenNames());
  for (int i = 0; i < pack->EntryCount(); ++i) {
    // The record entry is checked for compression and scrambling too; it is skipped only in the
    // content comparison below, having no counterpart in the installer's pack.
    EXPECT_TRUE(pack->Entry(i).compressed && pack->Entry(i).scrambled) << pack->Name(i);
    if (pack->Name(i) == "uninstalldata.dat") continue;
    EXPECT_EQ(Content(*pack, pack->Name(i)), Content(*ownPack_, pack->Name(i))) << pack->Name(i);
  }
  EXPECT_EQ(Content(*pack, "UnInstallData.dat"),
            "sub,Tool\\\r\nfile,UnInstall.exe\r\nfile,App.exe,0\r\nlink,C:\\Users\\User\\Desktop\\App.lnk\r\n");
}

TEST_F(UninstallerPlacementTest, ARepeatedInstallationCarriesTheReplacedUninstallersRecordOver) {
  BuildInstaller();
  // Beside what an earlier installation made, lines no settings of this product could have made
  // (another product's shortcut, a folder chain reaching above the product folder): not carried.
  ASSERT_TRUE(PlaceFromInstaller({"sub,Tool\\", "sub,Program Files\\Tool\\", "file,UnInstall.exe", "file,Old\\",
                                  "file,Old\\a.dat,0", "file,New.exe,0", "file,Settings.ini,1",
                                  "link,C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Other.lnk"})
                  .placed);
  // Reading back gives all eight stored lines, including those the next placement will refuse to
  // carry.
  EXPECT_EQ(ReadUninstallerRecord(kUninstaller).size(), 8u);
  const TUninstallerPlacement placed =
      PlaceFromInstaller({"sub,Tool\\", "file,UnInstall.exe", "file,new.exe,0", "file,Settings.ini,0"});
  ASSERT_TRUE(placed.placed);
  // Only the two Old lines count: the earlier Settings.ini line replaces the new one in place, its
  // keep mark 1 winning over 0, and New.exe matches new.exe regardless of case, so neither adds a
  // line.
  EXPECT_EQ(placed.carried, 2u);
  const auto pack = OpenUninstaller(program_);
  EXPECT_EQ(record::SplitRecord(Content(*pack, "UnInstallData.dat")),
            (std::vector<std::string>{"sub,Tool\\", "file,UnInstall.exe", "file,new.exe,0", "file,Settings.ini,1",
                                      "file,Old\\", "file,Old\\a.dat,0"}));
  EXPECT_EQ(pack->GetNames(), TakenNames());
}

// Whatever lies where the uninstaller goes, the installation gets its uninstaller with its own
// record; a file that is no readable uninstaller gives nothing to carry over.
TEST_F(UninstallerPlacementTest, AnUnreadableOrForeignEarlierUninstallerGivesNoLinesAndIsReplaced) {
  BuildInstaller();
  ASSERT_TRUE(PlaceFromInstaller({"sub,Tool\\", "file,UnInstall.exe", "file,Old.exe,0"}).placed);
  const Bytes good = ReadWholeFile(kUninstaller);
  const auto recordAt = [&] {
    const auto pack = OpenUninstaller(program_);
    const int entry = pack->IndexOf("UnInstallData.dat");
    // The entry's data offset counts from the pack start, so the image length is added to find the
    // record's bytes in the file.
    return program_.size() + static_cast<std::size_t>(pack->Entry(entry).dataOffset);
  }();
  Bytes damaged = good;
  damaged[recordAt + 3] ^= 0xFF;
  Bytes installerMagic = good;
  PutU32(&installerMagic[installerMagic.size() - 4], packformat::kMagicInstaller);
  Bytes packStartPastTrailer = good;
  // A pack start equal to the file size points past the trailer itself.
  PutU64(&packStartPastTrailer[good.size() - 12], good.size());
  const struct {
    const char* what;
    Bytes file;  // empty: no file
  } cases[] = {
      {"no file", {}},
      {"a damaged record entry", damaged},
      {"an installer's trailer", installerMagic},
      {"a pack start past the trailer", packStartPastTrailer},
      {"cut short", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"a bare program", program_},
      {"three bytes", Bytes{1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Platform().RemoveFile(kUninstaller);
    // An empty file case leaves the name absent after the removal above.
    if (!c.file.empty()) WriteFile("C/Apps/Tool/UnInstall.exe", c.file);
    EXPECT_TRUE(ReadUninstallerRecord(kUninstaller).empty());
    const TUninstallerPlacement placed = PlaceFromInstaller();
    ASSERT_TRUE(placed.placed);
    EXPECT_EQ(placed.carried, 0u);
    // Each time the new uninstaller holds exactly this run's record, so nothing of the unreadable
    // file survived.
    EXPECT_EQ(ReadUninstallerRecord(kUninstaller), kRecord);
  }
}

TEST_F(UninstallerPlacementTest, WithoutAPackTheWholeFileLeadsAndTheDataComesFromDisk) {
  WriteFile("C/Medium/Data/Share/.settings", "dot names are kept");
  const Bytes running = ReadFile("C/Medium/bare.exe");
  // With no pack the pack start is the whole file's size, so the entire running program becomes
  // the image.
  const TUninstallerPlacement placed = Place(kMedium + "bare.exe", static_cast<std::int64_t>(running.size()), nullptr);
  ASSERT_TRUE(placed.placed);
  const auto pack = OpenUninstaller(running);
  std::vector<std::string> names = TakenNames();
  // The dot name comes first in listing order, since '.' sorts below the letters of the other
  // names.
  names.insert(names.begin(), "data\\share\\.settings");
  EXPECT_EQ(pack->GetNames(), names);
  EXPECT_EQ(Content(*pack, "Data\\Share\\.settings"), "dot names are kept");
  EXPECT_EQ(Content(*pack, "Data\\Shared\\extra.txt"), "content of Data/Shared/extra.txt");
}

TEST_F(UninstallerPlacementTest, ADamagedEntryIsLeftOutAndReportedWhileTheRestIsWritten) {
  BuildInstaller();
  const int damaged = ownPack_->IndexOf("data\\uninstall\\top1.bmp");
  ASSERT_GE(damaged, 0);
  Bytes installer = ReadFile("C/Medium/Installer.exe");
  // Flipping one byte inside the picture entry's data makes only that entry unreadable; the
  // reopened pack still lists it.
  installer[program_.size() + static_cast<std::size_t>(ownPack_->Entry(damaged).dataOffset) + 5] ^= 0xFF;
  WriteFile("C/Medium/Installer.exe", installer);
  OpenOwnPack();

  const TUninstallerPlacement placed = PlaceFromInstaller();
  EXPECT_TRUE(placed.placed);
  // The damaged entry is reported in leftOut rather than as a notice, and the uninstaller is still
  // written without it.
  EXPECT_EQ(placed.leftOut, std::vector<std::string>{"data\\uninstall\\top1.bmp"});
  EXPECT_TRUE(notices_.empty());
  std::vector<std::string> names = TakenNames();
  std::erase(names, "data\\uninstall\\top1.bmp");
  const auto pack = OpenUninstaller(program_);
  EXPECT_EQ(pack->GetNames(), names);
  EXPECT_EQ(record::SplitRecord(Content(*pack, "UnInstallData.dat")), kRecord);
}

TEST_F(UninstallerPlacementTest, AFailedWriteShowsErrorCopyUnInstallerAndLeavesTheEarlierOneAsItWas) {
  namespace fs = std::filesystem;
  BuildInstaller();
  const struct {
    const char* what;
    std::int64_t limit;  // bytes a new file in the folder may grow to
  } cases[] = {
      {"the image", 100},
      {"the pack", static_cast<std::int64_t>(program_.size()) + 200},
      {"the trailer", -1},  // set below: everything but the last byte
  };
  // The earlier record's shortcut is one these settings make: it is carried, so that the new file
  // is larger than the earlier one and the last case fails in the trailer.
  Settings("ErrorOk=OK\r\nShortcutDesktop0=App,%%%dir\\App.exe\r\n");
  ASSERT_TRUE(PlaceFromInstaller().placed);
  const Bytes earlier = ReadWholeFile(kUninstaller);
  const auto listing = [this] {
    std::vector<std::string> names;
    // The listing catches any extra file left in the product folder by a write that failed
    // partway.
    for (const auto& e : fs::directory_iterator(HostPath("C:\\Apps\\Tool"))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notices_.clear();
    // The uninstaller is written under a name of its own: the limit holds for every file there.
    platform_.Switches().writeLimits["C:\\Apps\\Tool\\"] = c.limit >= 0 ? c.limit : static_cast<std::int64_t>(earlier.size()) - 1;
    const TUninstallerPlacement placed = PlaceFromInstaller({"sub,Tool\\", "file,UnInstall.exe", "file,Other.exe,0"});
    EXPECT_FALSE(placed.placed);
    EXPECT_EQ(notices_, (std::vector<Notice>{{"no uninstaller", "OK"}}));
    // A failed write leaves the earlier uninstaller unchanged and, per the listing, no partly
    // written file beside it.
    EXPECT_EQ(ReadWholeFile(kUninstaller), earlier);
    EXPECT_EQ(listing(), before);
  }
}

// UnInstall.exe that is a link to a file elsewhere: the file it leads to stays byte for byte, no
// record is read through it, and the name then holds the new uninstaller itself.
TEST_F(UninstallerPlacementTest, AnUninstallerNameThatIsALinkIsReplacedNotWrittenThrough) {
  namespace fs = std::filesystem;
  BuildInstaller();
  ASSERT_TRUE(PlaceFromInstaller({"sub,Tool\\", "file,UnInstall.exe", "file,Elsewhere.exe,0"}).placed);
  platform_.CreateFolders("C:\\Outside");
  // The real uninstaller is moved out of the product folder and the name is then made a link to
  // it, so any write through the name would land outside.
  ASSERT_TRUE(Platform().RenameFile(kUninstaller, "C:\\Outside\\tool.exe"));
  const Bytes outside = ReadWholeFile("C:\\Outside\\tool.exe");
  fs::create_symlink(HostPath("C:\\Outside\\tool.exe"), HostPath(kUninstaller));

  const TUninstallerPlacement placed = PlaceFromInstaller();
  ASSERT_TRUE(placed.placed);
  // Nothing is carried: the record behind the link is not read, though that file is a valid
  // uninstaller.
  EXPECT_EQ(placed.carried, 0u);
  EXPECT_EQ(ReadWholeFile("C:\\Outside\\tool.exe"), outside);
  EXPECT_FALSE(fs::is_symlink(HostPath(kUninstaller)));
  EXPECT_EQ(ReadUninstallerRecord(kUninstaller), kRecord);
}

TEST_F(UninstallerPlacementTest, AnUnreadableProgramOrPackStartFailsWithoutTouchingAnEarlierUninstaller) {
  const std::string earlier = "earlier uninstaller";
  WriteFile("C/Apps/Tool/UnInstall.exe", earlier);
  const std::int64_t size = static_cast<std::int64_t>(program_.size());
  const struct {
    const char* what;
    std::string exe;
    std::int64_t packStart;
  } cases[] = {
      {"missing program", kMedium + "missing.exe", 0},
      {"pack start past the end", kMedium + "bare.exe", size + 1},
      {"negative pack start", kMedium + "bare.exe", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notices_.clear();
    // These inputs fail before any file is written, so the earlier uninstaller keeps its contents
    // and only the single notice is shown.
    EXPECT_FALSE(Place(c.exe, c.packStart, nullptr).placed);
    EXPECT_EQ(notices_, (std::vector<Notice>{{"no uninstaller", "OK"}}));
    EXPECT_EQ(ReadFile("C/Apps/Tool/UnInstall.exe"), Bytes(earlier.begin(), earlier.end()));
  }
}

TEST_F(UninstallerPlacementTest, TheStoredRecordEndsWithTheShortcutPhasesLines) {
  BuildInstaller();
  Settings("ErrorOk=OK\r\nKeyName=KitTool\r\nRegistry0=string,UninstallString,%%%dir\\UnInstall.exe\r\n"
           "ShortcutDesktop0=App,%%%dir\\App.exe\r\n");
  // The record as the earlier phases leave it; the registry and shortcut phases append their lines
  // to it in turn, in this order.
  std::vector<std::string> record = {"sub,", "file,UnInstall.exe"};
  ASSERT_TRUE(WriteRegistryEntries(Context(), record));
  CreateShortcuts(Context(), {false, true, false, false}, record);
  ASSERT_TRUE(PlaceFromInstaller(record).placed);

  const std::string key = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KitTool";
  const auto pack = OpenUninstaller(program_);
  // The registry phase records QuietUninstallString and EstimatedSize as well as the one value the
  // settings name, each after the key line.
  EXPECT_EQ(record::SplitRecord(Content(*pack, "UnInstallData.dat")),
            (std::vector<std::string>{"sub,", "file,UnInstall.exe", "reg,HKEY_LOCAL_MACHINE," + key,
                                      "reg,HKEY_LOCAL_MACHINE," + key + ",UninstallString",
                                      "reg,HKEY_LOCAL_MACHINE," + key + ",QuietUninstallString",
                                      "reg,HKEY_LOCAL_MACHINE," + key + ",EstimatedSize",
                                      "link,C:\\Users\\User\\Desktop\\App.lnk"}));
  // The value's %%%dir is expanded to the product folder, so it names the placed uninstaller's
  // full path.
  EXPECT_EQ(platform_.RegistryStore().Value(RegRoot::LocalMachine, key, "UninstallString"),
            HostRegValue::String(kUninstaller));
}

TEST_F(UninstallerPlacementTest, ListDataFilesKeepsDotNamesWhereThePackagersListingSkipsThem) {
  WriteFile("C/Medium/Data/Share/.svn/entries", "x");
  WriteFile("C/Medium/Data/Share/odd.txt", "x");
  // A file with these attributes appears in neither listing below.
  platform_.SetAttributes(kMedium + "Data\\Share\\odd.txt", attr::Archive | attr::Normal);
  std::vector<std::string> data, pack;
  ListDataFiles(kMedium, "Data\\Share\\", data);
  ListPackFiles(kMedium, "Data\\Share\\", pack);
  EXPECT_EQ(data, (std::vector<std::string>{"Data\\Share\\.svn\\entries", "Data\\Share\\MessageData.dat",
                                            "Data\\Share\\Sub\\readme.txt"}));
  // The packager's listing drops the .svn folder that ListDataFiles keeps; both give the remaining
  // names in the same order.
  EXPECT_EQ(pack, (std::vector<std::string>{"Data\\Share\\MessageData.dat", "Data\\Share\\Sub\\readme.txt"}));
}


// --- Signed programs ------------------------------------------------------------------------------

// UnInstall.exe from a signed installer copy (mode 1) and from a signed program run beside its
// tree (mode 0, the whole file as image): a well-formed unsigned program, whose security entry is
// cleared and which carries no certificate bytes.
TEST_F(UninstallerPlacementTest, FromASignedProgramTheUninstallerIsUnsigned) {
  const Bytes unsignedProgram = testpe::Program(9000);
  Bytes signedProgram = unsignedProgram;
  testpe::Sign(signedProgram, 0, 200);
  // Placement must clear the checksum field of the program it copies, so the expected start is the
  // unsigned program with that field zeroed.
  Bytes cleaned = unsignedProgram;  // what the uninstaller must begin with
  PutU32(&cleaned[testpe::kChecksum], 0);

  program_ = signedProgram;
  WriteFile("C/Medium/bare.exe", program_);
  ::BuildInstaller({kMedium + "bare.exe", kMedium, "Data\\", kMedium + "Installer.exe"}, [](const std::string&) {});
  Bytes installer = ReadWholeFile(kMedium + "Installer.exe");
  // The signature is applied to the whole built installer, after its trailer, yet the trailer is
  // still read back below with the original pack start.
  testpe::Sign(installer, 4, 3000);
  WriteFile("C/Medium/Signed.exe", installer);
  TMemoryStream signedFile(installer.data(), installer.size());
  ExeTrailer trailer;
  ASSERT_TRUE(ReadExeTrailer(signedFile, trailer));
  ASSERT_EQ(trailer.packStart, 9000);
  // The pack ends where the trailer begins, at the offset the trailer reader found past the
  // signature.
  TFilePack ownPack(kMedium + "Signed.exe", PackOpen::Read, trailer.packStart, trailer.offset);
  ASSERT_FALSE(ownPack.OpenFailed);

  const struct {
    const char* what;
    std::string exe;
    std::int64_t packStart;
    TFilePack* pack;
  } cases[] = {
      {"signed installer copy", kMedium + "Signed.exe", trailer.packStart, &ownPack},
      {"signed program without a pack", kMedium + "bare.exe", static_cast<std::int64_t>(signedProgram.size()), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Place(c.exe, c.packStart, c.pack).placed);
    // Both cases must start with the same cleaned image, whether it came from the signed installer
    // copy or from the signed bare program.
    const auto pack = OpenUninstaller(cleaned);
    EXPECT_EQ(pack->GetNames(), TakenNames());
    const Bytes file = ReadWholeFile(kUninstaller);
    TMemoryStream written(file.data(), file.size());
    // No certificate table is named in the written uninstaller, so nothing of either signature
    // survives in it.
    EXPECT_FALSE(pe::ReadCertificateTable(written).named);
  }
}

}  // namespace
