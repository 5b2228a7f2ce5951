// The "%%%" placeholders: which groups each kind replaces, the folder choices per system, the
// CSIDL references, the space figures and the free-space cache.
#include <gtest/gtest.h>

#include <limits>

#include "settings/Placeholders.h"
#include "tests/TestSupport.h"

namespace {

constexpr std::int64_t kGiB = std::int64_t{1} << 30;
constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr std::int64_t kKiB = std::int64_t{1} << 10;
const std::string kHyou = "\x95\x5C";  // 表: its trail byte is "\"

class PlaceholdersTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // Every folder its own path, so that a swapped number shows.
    const std::pair<int, const char*> folders[] = {
        {0, "E:\\Home\\Desktop"},  {2, "C:\\Menu\\Programs"},   {3, ""},
        {5, "C:\\Home\\Docs"},     {7, "C:\\Menu\\Startup"},    {9, "C:\\Home\\SendTo"},
        {11, "C:\\Menu"},          {22, "C:\\All\\Menu"},       {23, "C:\\All\\Programs"},
        {24, "C:\\All\\Startup"},  {25, "C:\\All\\Desktop"},    {26, "C:\\Home\\AppData"},
        {38, "C:\\Program Files"}, {43, "C:\\Program Files\\Common Files"}};
    for (const auto& [csidl, path] : folders) platform_.SetSpecialFolder(csidl, path);
    values.freeBytes = [this] {
      ++freeQueries;
      return free;
    };
    values.neededBytes = 1610612736;  // 1.5 GiB
    values.applicationTitle = "Setup";
    values.formCaption = "Caption";
    values.destDirectory = "Program\\";
    values.targetDir = "D:\\Apps\\Tool\\";
    values.isVistaOrLater = true;
  }
  // The system the folder group sees: Vista and later, or XP.
  void SetSystem(std::uint32_t major, std::uint32_t platformId) {
    platform_.Switches().version = OsVersion{major, major == 4 ? 10u : 1u, platformId};
    values.isVistaOrLater = major > 5;
  }
  std::string Expand(const std::string& text, ExpandKind kind) { return ExpandPlaceholders(text, kind, values); }

  PlaceholderValues values;
  std::int64_t free = 5 * kGiB;
  int freeQueries = 0;
};

TEST_F(PlaceholdersTest, EachKindReplacesOnlyItsGroups) {
  const struct {
    ExpandKind kind;
    std::string text;
    std::string expected;
  } cases[] = {
      {ExpandKind::Common, "%%%Programfiles %%%FreeSpaceM %%%ApplicationName", "%%%Programfiles %%%FreeSpaceM Setup"},
      {ExpandKind::Common, "%%%applicationNAME/%%%FORMCAPTION/%%%destdirectory/%%%installdrive",
       "Setup/Caption/Program\\/D:"},
      // "%%%n" is a line break in every kind: LF CR, in that order, whatever the case.
      {ExpandKind::Common, "a%%%nb%%%Nc", "a\n\rb\n\rc"},
      // A space placeholder the kind does not expand loses its first four characters to it.
      {ExpandKind::Common, "%%%NeedSpaceG", "\n\reedSpaceG"},
      {ExpandKind::Folders, "%%%NeedSpaceM %%%FreeSpaceM", "\n\reedSpaceM %%%FreeSpaceM"},
      {ExpandKind::NeededSpace, "%%%NeedSpaceG|%%%needspacem|%%%NeedSpaceK|%%%NeedSpaceB|%%%FreeSpaceM",
       "       2|    1536| 1572864|1610612736|%%%FreeSpaceM"},
      {ExpandKind::NeededSpace, "%%%Programfiles", "%%%Programfiles"},
      {ExpandKind::FreeSpace, "%%%FreeSpaceT|%%%FreeSpaceM|%%%FreeSpaceK|%%%FreeSpaceB",
       "       5|    5120| 5242880|5368709120"},
      {ExpandKind::FreeSpace, "%%%FREESPACEm / %%%NeedSpaceG (%%%ApplicationName)", "    5120 /        2 (Setup)"},
      {ExpandKind::FreeSpace, "%%%Desktop", "%%%Desktop"},
      {ExpandKind::Folders, "%%%Programfiles\\Vendor\\App\\", "E:\\Vendor\\App\\"},
      {ExpandKind::Folders, "%%%PROGRAMFILES\\x %%%programFiles", "E:\\x E:"},
      // Values inserted by an earlier group are seen by the later ones.
      {ExpandKind::Folders, "%%%CSIDL{5}\\%%%ApplicationName", "C:\\Home\\Docs\\Setup"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text, c.kind), c.expected) << c.text;
}

TEST_F(PlaceholdersTest, FolderChoicesFollowTheSystem) {
  const std::string text =
      "%%%ProgramfilesCommon\\Vendor|%%%Programfiles|%%%PrimaryDrive|"
      "%%%AllStartmenu|%%%AllPrograms|%%%AllStartup|%%%AllDesktop";
  const struct {
    std::uint32_t major, platformId;
    std::string expected;
  } systems[] = {
      {6, 2, "E:\\Vendor|E:|E:|C:\\All\\Menu|C:\\All\\Programs|C:\\All\\Startup|C:\\All\\Desktop"},
      {5, 2,
       "C:\\Program Files\\Common Files\\Vendor|C:\\Program Files|E:|"
       "C:\\All\\Menu|C:\\All\\Programs|C:\\All\\Startup|C:\\All\\Desktop"},
  };
  for (const auto& s : systems) {
    SetSystem(s.major, s.platformId);
    EXPECT_EQ(Expand(text, ExpandKind::Folders), s.expected) << s.major;
  }
}

TEST_F(PlaceholdersTest, UserFoldersInTheirOrder) {
  SetSystem(5, 2);
  EXPECT_EQ(Expand("%%%Desktop|%%%Programs|%%%Controls|%%%Personal|%%%Startup|%%%Sendto|%%%Startmenu", ExpandKind::Folders),
            "E:\\Home\\Desktop|C:\\Menu\\Programs||C:\\Home\\Docs|C:\\Menu\\Startup|C:\\Home\\SendTo|C:\\Menu");
  // A desktop without a drive letter gives no primary drive.
  platform_.SetSpecialFolder(0, "");
  EXPECT_EQ(Expand("[%%%PrimaryDrive]%%%Programfiles", ExpandKind::Folders), "[]C:\\Program Files");
}

TEST_F(PlaceholdersTest, CsidlReferences) {
  const std::string longTail(300, 'a');
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"%%%CSIDL{5}\\Data", "C:\\Home\\Docs\\Data"},
      {"Prefix %%%CSIDL{5}\\Data", "C:\\Home\\Docs\\Data"},  // everything up to "}" goes
      {"%%%csidl{26}\\Vendor", "C:\\Home\\AppData\\Vendor"},
      {"%%%CSIDL{abc}\\Data", "\\Data"},
      {"%%%CSIDL{}\\Data", "\\Data"},
      {"%%%CSIDL{3}\\Data", "\\Data"},  // the control panel has no path
      {"%%%CSIDL{-1}\\Data", "\\Data"},
      {"%%%CSIDL}{5}\\Data", "{5}\\Data"},  // "}" before "{": no number
      {"%%%CSIDL5}\\Data", "\\Data"},       // no "{": the text before "}" is not a number
      {"%%%CSIDL\\Data", "%%%CSIDL\\Data"},  // no "}": the text's first 255 bytes
      {std::string("%%%CSIDL{5}") + longTail, std::string("C:\\Home\\Docs") + longTail.substr(0, 255)},
      {std::string("%%%CSIDL") + longTail, (std::string("%%%CSIDL") + longTail).substr(0, 255)},
      // The tail is cut before a double-byte character that would not fit whole.
      {std::string("%%%CSIDL{5}") + std::string(254, 'a') + kHyou, std::string("C:\\Home\\Docs") + std::string(254, 'a')},
      // A "}" as the trail byte of a double-byte character is not the closing brace (0x81 0x7D: －).
      {"%%%CSIDL{5\x81}}\\x", "\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text, ExpandKind::Folders), c.expected) << c.text;
  // Only the folder kind looks for references.
  EXPECT_EQ(Expand("%%%CSIDL{5}\\Data", ExpandKind::Common), "%%%CSIDL{5}\\Data");
  EXPECT_EQ(ExpandCsidlReference("{38}"), "C:\\Program Files");
}

TEST_F(PlaceholdersTest, SpaceFiguresRoundHalvesToEven) {
  const struct {
    std::int64_t bytes, unit;
    std::string expected;
  } cases[] = {
      {1610612736, kGiB, "       2"},  // 1.5
      {2684354560, kGiB, "       2"},  // 2.5
      {3758096384, kGiB, "       4"},  // 3.5
      {1073741823, kGiB, "       1"},
      {536870912, kGiB, "       0"},  // 0.5
      {2560, kKiB, "       2"},
      {3 * kMiB / 2, kMiB, "       2"},
      {0, kGiB, "       0"},
      {-1610612736, kGiB, "      -2"},
      {-3758096384, kGiB, "      -4"},
      {-5, 1, "      -5"},
      {123456789012, 1, "123456789012"},  // bytes exactly, never cut
      {std::numeric_limits<std::int64_t>::max(), 1, "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::max(), kGiB, "8589934592"},
      {std::numeric_limits<std::int64_t>::min(), kGiB, "-8589934592"},
      // Just above a half: a double would lose the last bit and round down to the even 2^32.
      {(std::int64_t{1} << 62) + (std::int64_t{1} << 29) + 1, kGiB, "4294967297"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSpace(c.bytes, c.unit), c.expected) << c.bytes << " / " << c.unit;
}

TEST_F(PlaceholdersTest, InstallDriveIsTheTargetsDrivePart) {
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\Apps\\Tool\\", "D:"}, {"\\\\server\\share\\x", "\\\\server\\share"}, {"Apps\\Tool", ""}, {"", ""}};
  for (const auto& [target, drive] : cases) {
    values.targetDir = target;
    EXPECT_EQ(Expand("%%%InstallDrive", ExpandKind::Common), drive) << target;
  }
}

TEST_F(PlaceholdersTest, FreeBytesAreAskedOnlyByTheFreeSpaceKind) {
  for (ExpandKind kind : {ExpandKind::Common, ExpandKind::Folders, ExpandKind::NeededSpace})
    Expand("%%%FreeSpaceM", kind);
  EXPECT_EQ(freeQueries, 0);
  Expand("%%%FreeSpaceT %%%FreeSpaceM %%%FreeSpaceK %%%FreeSpaceB", ExpandKind::FreeSpace);
  EXPECT_EQ(freeQueries, 1);
}

TEST_F(PlaceholdersTest, FreeSpaceIsMeasuredOncePerDrive) {
  std::filesystem::create_directories(root_ / "D");
  auto& space = platform_.Switches().freeSpace;
  space['C'] = 7 * kGiB;
  space['D'] = 3 * kGiB;
  FreeSpaceCache cache;

  EXPECT_EQ(GetTargetFreeSpace("", cache), 0);
  EXPECT_EQ(GetTargetFreeSpace("Apps\\Tool", cache), 0);
  EXPECT_EQ(cache.drive, "");  // nothing cached without a drive

  EXPECT_EQ(GetTargetFreeSpace("C:\\Apps", cache), 7 * kGiB);
  EXPECT_EQ(cache.drive, "c:");
  space['C'] = 1;  // the drive fills up: not seen while C: stays the drive last asked
  EXPECT_EQ(GetTargetFreeSpace("c:\\Other", cache), 7 * kGiB);
  EXPECT_EQ(GetTargetFreeSpace("D:\\", cache), 3 * kGiB);
  EXPECT_EQ(GetTargetFreeSpace("C:\\", cache), 1);  // another drive was asked meanwhile

  // A failed query counts as 0 and is kept as 0.
  EXPECT_EQ(GetTargetFreeSpace("Q:\\x", cache), 0);
  EXPECT_EQ(cache.drive, "q:");
  space['Q'] = 9 * kGiB;
  EXPECT_EQ(GetTargetFreeSpace("Q:\\y", cache), 0);
}

TEST_F(PlaceholdersTest, FreeSpaceOfDrivesThatAreNoLetters) {
  // Drive number 0 would be the current drive; a share has no number at all.
  ASSERT_TRUE(platform_.SetCurrentFolder("C:\\"));
  platform_.Switches().freeSpace['C'] = 7 * kGiB;
  FreeSpaceCache cache;
  EXPECT_EQ(GetTargetFreeSpace("`:\\x", cache), 0);
  EXPECT_EQ(GetTargetFreeSpace("\\\\server\\share\\x", cache), 0);
  EXPECT_EQ(cache.drive, "\\\\server\\share");
}

TEST_F(PlaceholdersTest, FreeSpaceOfAnEmptyDriveRaisesNoPrompt) {
  platform_.Switches().driveTypes['A'] = drive::Removable;
  platform_.Switches().noMedium.push_back('A');
  platform_.SetErrorMode(0x8000);
  FreeSpaceCache cache;
  EXPECT_EQ(GetTargetFreeSpace("A:\\", cache), 0);
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 0);
  EXPECT_EQ(platform_.ErrorMode(), 0x8000u);
}

}  // namespace
