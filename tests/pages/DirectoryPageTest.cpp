// The destination page: Next's checks and confirmations in their order, the live space text, and
// the reset button. (The change button's folder dialog has tests of its own.)
#include <gtest/gtest.h>

#include "pages/DirectoryPage.h"
#include "settings/Placeholders.h"
#include "tests/pages/PageFixture.h"

namespace {

// One mebibyte in bytes, 1024 × 1024. The space thresholds below and the FormatSpace divisor at
// 119 are in this unit.
constexpr std::int64_t kMiB = 1048576;
// This is the only install type size, stored at 34. Every free-space threshold in the Next cases
// is this 30 MiB plus a margin.
constexpr std::int64_t kNeed = 30 * kMiB;

// Each error and question text is different, so DialogTexts shows which check ran. With this setup
// the edit line starts as C:\Apps\Tool, as the check at 130 expects.
const char kSettings[] =
    "ApplicationName=Sample Setup\r\n"
    "DirectorySettingDefDir=C:\\Apps\r\n"
    "AutoAddDirectory=Tool\r\n"
    "DestDirectory=Tool\\\r\n"
    "DirectorySettingSpaceText=free %%%FreeSpaceM need %%%NeedSpaceM\r\n"
    "ErrorDirector=Bad folder\r\n"
    "ErrorDiskSpace=No room\r\n"
    "ErrorOK=OK\r\n"
    "DiskSpaceDialogText=Little room\r\n"
    "MakeDirectoryDialogText=Make it?\r\n"
    "ExistsDirectoryText=Already there\r\n"
    "initDialogText=Reset?\r\n";

class DirectoryPageTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    LoadSettings(kSettings);
    // The sizes are set before the page is built, so the space text already reports kNeed when the
    // page first shows (checked at 120).
    ctx->State.InstallTypeSizes = {kNeed};
    InitTargetDir(*ctx);
    page = &Build<TDirectoryPage>();
    Show(kDirectoryTab);
  }
  // Types text, answers the dialogs and presses Next; the dialog texts it brought.
  std::vector<std::string> Next(const std::string& text, const std::vector<std::string>& answers) {
    // Leaving the page and coming back gives each call a freshly shown page instead of the
    // previous case's leftovers.
    Show(kTopTab);
    Show(kDirectoryTab);
    ctx->State.FreeSpaceCache = {};  // every case measures its drive afresh
    driver.Edit("Edit1", text);
    // Only the dialogs from this press are returned. Earlier dialogs are counted here and cut off
    // at 50; for example, with 3 earlier dialogs the result starts at index 3.
    const std::size_t before = backend.ShownModals().size();
    Answer(answers);
    driver.Click("Button2");
    // Fails when a case queued more answers than dialogs appeared.
    EXPECT_FALSE(backend.ModalScriptsLeft());
    const std::vector<std::string> all = DialogTexts();
    return std::vector<std::string>(all.begin() + static_cast<long>(before), all.end());
  }
  TDirectoryPage* page = nullptr;
};

TEST_F(DirectoryPageTest, NextRunsTheChecksAndConfirmationsInOrder) {
  // This file sits in the typed folder plus DestDirectory's Tool\, so the C:\Apps\Tool cases must
  // report that folder as already there.
  WriteFile("C/Apps/Tool/Tool/keep.txt", std::string("x"));  // an installed product
  // C:\Apps\Empty exists, so its cases are asked neither the make-folder question nor the
  // already-there question.
  WriteFile("C/Apps/Empty/keep.txt", std::string("x"));
  struct Case {
    const char* text;
    std::int64_t free;
    std::vector<std::string> answers;
    std::vector<std::string> shown;
    int page;
    const char* target;
  };
  // Plenty is 630 MiB, which clears the 500 MiB margin, so no low-space question appears.
  const std::int64_t plenty = kNeed + 600 * kMiB;
  // Each row gives the typed text, the free bytes on C, the answers, the dialogs expected, the
  // page after Next, and TargetDir. Below need + 5 MiB (35 MiB − 1 byte, or −1) the result is "No
  // room". From 35 MiB up to 530 MiB − 1 byte the user is asked "Little room". At 530 MiB nothing
  // is asked. The low-space question comes before the make-folder one. A rejected path still lands
  // in TargetDir with a trailing backslash.
  const Case cases[] = {
      {"", plenty, {"ok"}, {"Bad folder"}, kDirectoryTab, ""},
      {"C:\\Program Files\\Vendor.App", plenty, {"ok"}, {"Bad folder"}, kDirectoryTab, "C:\\Program Files\\Vendor.App\\"},
      {"D:\\Apps", plenty, {"ok"}, {"Bad folder"}, kDirectoryTab, "D:\\Apps\\"},  // a removable drive
      {"C:\\Documents and Settings\\x", plenty, {"ok"}, {"Bad folder"}, kDirectoryTab, "C:\\Documents and Settings\\x\\"},
      {"C:\\Apps\\Empty", kNeed + 5 * kMiB - 1, {"ok"}, {"No room"}, kDirectoryTab, "C:\\Apps\\Empty\\"},
      {"C:\\Apps\\Empty", -1, {"ok"}, {"No room"}, kDirectoryTab, "C:\\Apps\\Empty\\"},  // unreadable: none
      // Exactly need + 5 MiB passes the error check; the low-space question follows.
      {"C:\\Apps\\Empty", kNeed + 5 * kMiB, {"no"}, {"Little room"}, kDirectoryTab, "C:\\Apps\\Empty\\"},
      {"C:\\Apps\\Empty", kNeed + 500 * kMiB - 1, {"yes"}, {"Little room"}, kShortcutTab, "C:\\Apps\\Empty\\"},
      {"C:\\Apps\\Empty", kNeed + 500 * kMiB, {}, {}, kShortcutTab, "C:\\Apps\\Empty\\"},
      // Segments are resolved before the checks; the folder is missing.
      {"C:\\a\\..\\b", plenty, {"no"}, {"Make it?"}, kDirectoryTab, "C:\\b\\"},
      {"C:\\a\\..\\b", kNeed + 6 * kMiB, {"yes", "yes"}, {"Little room", "Make it?"}, kShortcutTab, "C:\\b\\"},
      {"C:\\Apps\\Tool", plenty, {"no"}, {"Already there"}, kDirectoryTab, "C:\\Apps\\Tool\\"},
      {"C:\\Apps\\Tool\\", plenty, {"yes"}, {"Already there"}, kShortcutTab, "C:\\Apps\\Tool\\"},
      // Only a path from a drive's root: never one resolved against the folder the program runs
      // in, and no share.
      {"Tool", plenty, {"ok"}, {"Bad folder"}, kDirectoryTab, "Tool\\"},
      {"C:Tool", plenty, {"ok"}, {"Bad folder"}, kDirectoryTab, "C:Tool\\"},
      {"\\Tool", plenty, {"ok"}, {"Bad folder"}, kDirectoryTab, "\\Tool\\"},
      {"\\\\server\\share\\Tool", plenty, {"ok"}, {"Bad folder"}, kDirectoryTab, "\\\\server\\share\\Tool\\"},
      {"C:", plenty, {}, {}, kShortcutTab, "C:\\"},
  };
  // Drive D has plenty of room, so the D case fails only because the drive is removable.
  platform_.Switches().driveTypes['D'] = drive::Removable;
  platform_.Switches().freeSpace['D'] = plenty;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " free " + std::to_string(c.free));
    // This takes effect because Next clears the free-space cache before each press.
    platform_.Switches().freeSpace['C'] = c.free;
    EXPECT_EQ(Next(c.text, c.answers), c.shown);
    EXPECT_EQ(Active(), c.page);
    EXPECT_EQ(ctx->Choices().TargetDir, c.target);
  }
  // The edit line keeps what was typed; only TargetDir is normalised.
  Next("C:\\a\\..\\b", {"no"});
  EXPECT_EQ(page->pathEdit.Text(), "C:\\a\\..\\b");
}

TEST_F(DirectoryPageTest, MissingTextKeysSkipTheirQuestionsAndTheWizardMovesOn) {
  LoadSettings("DirectorySettingDefDir=C:\\Apps\r\nDestDirectory=Tool\\\r\n");
  platform_.Switches().freeSpace['C'] = kNeed + 6 * kMiB;
  EXPECT_TRUE(Next("C:\\New\\Place", {}).empty());
  EXPECT_EQ(Active(), kShortcutTab);
  EXPECT_EQ(ctx->Choices().TargetDir, "C:\\New\\Place\\");
}

TEST_F(DirectoryPageTest, TheSpaceTextFollowsTheTypedDriveAndMeasuresEachDriveOnce) {
  platform_.Switches().freeSpace['C'] = 100 * kMiB;
  platform_.Switches().freeSpace['E'] = 200 * kMiB;
  platform_.Switches().driveTypes['E'] = drive::Fixed;
  // Cleared so that C is measured by the first edit below.
  ctx->State.FreeSpaceCache = {};
  driver.Edit("Edit1", "C:\\One");
  const std::string need = FormatSpace(kNeed, kMiB);
  EXPECT_EQ(page->spaceText.Caption(), "free " + FormatSpace(100 * kMiB, kMiB) + " need " + need);
  // C's free space is read once and then cached. Raising it to 300 MiB still shows 100 MiB. E is
  // measured separately.
  platform_.Switches().freeSpace['C'] = 300 * kMiB;
  driver.Edit("Edit1", "C:\\Two");
  EXPECT_EQ(page->spaceText.Caption(), "free " + FormatSpace(100 * kMiB, kMiB) + " need " + need);
  driver.Edit("Edit1", "E:\\Two");
  // While the user types, TargetDir follows the edit as typed, with no trailing backslash. Only
  // Next normalises it.
  EXPECT_EQ(ctx->Choices().TargetDir, "E:\\Two");
  EXPECT_EQ(page->spaceText.Caption(), "free " + FormatSpace(200 * kMiB, kMiB) + " need " + need);
}

TEST_F(DirectoryPageTest, ResetAsksAndRestoresTheDefaultAndBackLeadsToTheTypePage) {
  EXPECT_EQ(page->pathEdit.Text(), "C:\\Apps\\Tool");
  driver.Edit("Edit1", "C:\\Elsewhere");
  Answer({"no"});
  // Button10 resets. The "no" answer leaves the typed folder in place.
  driver.Click("Button10");
  EXPECT_EQ(ctx->Choices().TargetDir, "C:\\Elsewhere");
  Answer({"yes"});
  driver.Click("Button10");
  EXPECT_EQ(page->pathEdit.Text(), "C:\\Apps\\Tool");
  EXPECT_EQ(ctx->Choices().TargetDir, "C:\\Apps\\Tool");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Reset?", "Reset?"}));
  // Button3 is Back.
  driver.Click("Button3");
  EXPECT_EQ(Active(), kTypeTab);
}

}  // namespace
