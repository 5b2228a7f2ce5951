// The destination checks of the page and the folder dialog, over a machine with every kind of
// drive.
#include <gtest/gtest.h>

#include "tests/TestSupport.h"
#include "ui/TargetFolderChecks.h"

namespace {

const std::string kHyou = "\x95\x5C";  // 表: trail byte "\"
const std::string kSo = "\x83\x5C";    // ソ: trail byte "\"
const std::string kPo = "\x83\x7C";    // ポ: trail byte "|"

// C: and D: fixed, E: removable, F: optical, N: a mapped network drive, A: a floppy drive
// without a disk.
class TargetFolderChecksTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    std::filesystem::create_directories(root_ / "D" / "Apps");
    std::filesystem::create_directories(root_ / "C" / "Program Files");
    auto& types = platform_.Switches().driveTypes;
    types['A'] = drive::Removable;
    types['E'] = drive::Removable;
    types['F'] = drive::CdRom;
    types['N'] = drive::Remote;
    platform_.Switches().noMedium.push_back('A');
  }
};

TEST_F(TargetFolderChecksTest, DriveLetterForm) {
  const struct {
    std::string path;
    std::size_t minLength;
    bool expected;
  } cases[] = {
      {"C:", 2, true},          {"C:", 3, false},     {"C:\\", 3, true},  {"z:\\x", 3, true},
      {"[:", 2, true},          {"`:", 2, true},      {"{:", 2, false},   {"@:", 2, false},
      {"CD", 2, false},         {"C", 2, false},      {"", 2, false},     {"\\\\server\\share", 2, false},
      {kHyou + ":", 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasDriveLetterForm(c.path, c.minLength), c.expected) << c.path;
}

TEST_F(TargetFolderChecksTest, PathCharacters) {
  const std::pair<std::string, bool> cases[] = {
      {"C:\\Apps\\Tool\\", true},
      {"C:\\", true},
      {"C:", false},
      {"C:\\a\\\\b", false},
      {"C:\\\\", false},
      {"C:\\Program Files\\Vendor.App", false},
      {"C:\\a?b", true},
      {"C:\\a/b", false},
      {"C:\\a:b", false},
      {"C:\\a*b", false},
      {"C:\\a<b", false},
      {"C:\\a>b", false},
      {"C:\\a|b", false},
      {"C:\\a\"b", false},
      // A trail byte is no separator and no forbidden character.
      {std::string("C:\\") + kHyou + "\\x\\", true},
      {std::string("C:\\") + kSo + "\\", true},
      {std::string("C:\\") + kPo + "\\", true},
      {std::string("C:\\a\\") + kHyou + "\\\\", false},
  };
  for (const auto& [path, valid] : cases) EXPECT_EQ(HasValidPathChars(path), valid) << path;
}

TEST_F(TargetFolderChecksTest, ProfileFoldersWithExactCase) {
  const std::pair<std::string, bool> cases[] = {
      {"C:\\Documents and Settings\\x", false},
      {"C:\\documents and settings\\x", true},
      {"D:\\Data\\My Documents", false},
      {"D:\\Data\\MY DOCUMENTS", true},
      // 0x83 0x4D is one character: the "M" after it is its trail byte, not the start of a word.
      {"C:\\\x83My Documents", true},
      {"C:\\Apps", true},
  };
  for (const auto& [path, avoids] : cases) EXPECT_EQ(AvoidsProfileFolders(path), avoids) << path;
}

TEST_F(TargetFolderChecksTest, TheDestinationChecksInOrder) {
  const std::pair<std::string, bool> cases[] = {
      {"C:\\Apps\\", true},
      {"D:\\Apps\\Tool\\", true},
      {"c:\\Apps\\", true},
      {std::string("C:\\") + kHyou + "\\" + kSo + "\\", true},
      {"C:\\a?b\\", true},
      {"C:\\documents and settings\\x\\", true},
      {"C:\\Documents and Settings\\x\\", false},
      {"C:\\Program Files\\Vendor.App\\", false},
      {"A:\\Apps\\", false},  // floppy without a disk: no prompt, not fixed
      {"E:\\Apps\\", false},
      {"F:\\Apps\\", false},
      {"N:\\Apps\\", false},
      {"Q:\\Apps\\", false},  // no such drive
      {"\\\\server\\share\\Apps\\", false},
      {"Apps\\", false},
      {"", false},
  };
  for (const auto& [path, valid] : cases) EXPECT_EQ(ValidateTargetDir(path), valid) << path;
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 0);
}

TEST_F(TargetFolderChecksTest, DriveProbesRestoreTheErrorModeAndPause) {
  platform_.SetErrorMode(0x8000);
  const std::uint32_t before = platform_.TickCount();
  EXPECT_FALSE(IsFixedDrivePath("A:\\"));
  EXPECT_TRUE(IsFixedDrivePath("C:\\"));
  EXPECT_FALSE(IsFixedDrivePath("Apps"));  // no drive: not the current drive's answer
  FixedDriveSet::Read();
  EXPECT_EQ(platform_.ErrorMode(), 0x8000u);
  EXPECT_EQ(platform_.TickCount() - before, 30u);
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 0);
}

TEST_F(TargetFolderChecksTest, FixedDrivesFromTheDriveMask) {
  // G: reports the fixed type but is missing from the mask; it does not count.
  platform_.Switches().driveTypes['G'] = drive::Fixed;
  platform_.Switches().logicalDrives = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 13);
  const FixedDriveSet drives = FixedDriveSet::Read();
  const std::pair<std::string, bool> cases[] = {
      {"C:\\x", true}, {"c:\\", true},  {"D:", true},  {"A:\\", false}, {"E:\\", false}, {"F:\\", false},
      {"N:\\", false}, {"G:\\", false}, {"", false},   {"Apps", false}, {"[:\\", false}, {"\\\\server\\share\\x", false},
  };
  for (const auto& [path, fixed] : cases) EXPECT_EQ(drives.IsFixedDriveLetter(path), fixed) << path;
  EXPECT_FALSE(FixedDriveSet().IsFixedDriveLetter("C:\\"));
}

TEST_F(TargetFolderChecksTest, DialogFolderFilter) {
  const struct {
    std::string path;
    bool xp, vista;
  } cases[] = {
      {"C:\\Tools", true, true},
      {"C:\\Program Files", true, false},
      {"C:\\Program Files\\Tool", true, false},
      {"C:\\PROGRAMDATA", true, false},
      {"C:\\Users", true, false},
      {"D:\\MyUsersData", true, false},
      {"C:\\Documents And Settings", false, false},
      {"D:\\Data\\MY DOCUMENTS\\x", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAllowedFolder(c.path, false), c.xp) << c.path;
    EXPECT_EQ(IsAllowedFolder(c.path, true), c.vista) << c.path;
  }
}

TEST_F(TargetFolderChecksTest, CollapseDoubleBackslash) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\\\Tool", "C:\\Tool"},
      {"D:\\Apps\\\\Tool", "D:\\Apps\\Tool"},
      {"C:\\\\\\", "C:\\\\"},  // one pass
      {std::string("D:\\") + kHyou + "\\Tool", std::string("D:\\") + kHyou + "\\Tool"},  // 0x5C 0x5C across a character
      {std::string("D:\\") + kHyou + "\\\\Tool", std::string("D:\\") + kHyou + "\\Tool"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(CollapseDoubleBackslash(text), expected) << text;
}

TEST_F(TargetFolderChecksTest, DialogStartFolder) {
  const struct {
    std::string edit, autoAdd, expected;
  } cases[] = {
      {"C:\\Program Files\\Tool", "Tool", "C:\\Program Files\\"},
      {"C:\\Program Files\\TOOL", "tool", "C:\\Program Files\\"},
      {"D:\\Apps", "Tool", "D:\\Apps\\\\"},    // no product folder at the end: the pair stays
      {"C:\\Missing\\Tool", "Tool", "C:\\"},  // not a folder: the drive's root
      {"Q:\\Apps\\Tool", "Tool", "Q:\\"},
      {std::string("D:\\Apps\\") + kHyou + "\\Tool", "Tool", "D:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(DialogStartFolder(c.edit, c.autoAdd), c.expected) << c.edit;
}

}  // namespace
