// The decisions the front ends share: the page flow, the destination check, the machine check and
// the unattended answers.
#include <gtest/gtest.h>

#include <optional>

#include "engine/uAdminiCheck.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/DestinationCheck.h"
#include "wizard/MachineCheck.h"
#include "wizard/PageFlow.h"

namespace {

// Each row starts on a page, makes one move while some pages are left out, and names the page
// PageAfterMove must return. The last rows pin that a move with no target leaves the page where it
// was.
TEST(PageFlowTest, EachMoveLeadsToItsPageAndPassesOverTheLeftOutOnes) {
  // Single-page masks that rows OR together, so one row can leave out both the licence and the
  // type page.
  const TPageSet noType = PageBit(kTypeTab), noLicense = PageBit(kLicenseTab);
  const struct {
    int from;
    TMove move;
    TPageSet passedOver;
    int to;
  } cases[] = {
      {kTopTab, TMove::Next, 0, kLicenseTab},
      {kTopTab, TMove::Next, noLicense, kTypeTab},
      {kTopTab, TMove::Next, noLicense | noType, kDirectoryTab},
      {kDuplicationTab, TMove::Next, noLicense, kTypeTab},  // on as from the welcome page
      {kDirectoryTab, TMove::Back, noType, kLicenseTab},
      {kDirectoryTab, TMove::Back, noType | noLicense, kTopTab},
      {kTypeTab, TMove::Back, noLicense, kTopTab},
      {kShortcutTab, TMove::Next, noType, kInstallTab},
      {kTopTab, TMove::NoRights, 0, kAdminiErrorTab},
      {kTopTab, TMove::Registered, 0, kDuplicationTab},
      {kInstallTab, TMove::Done, 0, kCompleteTab},
      {kInstallTab, TMove::RolledBack, 0, kShortcutTab},
      {kUnInstallTopTab, TMove::NoRights, 0, kUnInstallAdminiErrorTab},
      {kUnInstallCheckTab, TMove::Next, 0, kUnInstallTab},
      {kUnInstallTab, TMove::Done, 0, kUnInstallCompleteTab},
      // No such move: the page stays.
      {kTopTab, TMove::Back, 0, kTopTab},
      {kInstallTab, TMove::Next, 0, kInstallTab},
      {kCompleteTab, TMove::Next, 0, kCompleteTab},
      {kPackageTab, TMove::Back, 0, kPackageTab},
  };
  for (const auto& c : cases) {
    // A failing row does not stop the others. The move is cast to int so the message can print it.
    EXPECT_EQ(PageAfterMove(c.from, c.move, c.passedOver), c.to)
        << "from " << c.from << " move " << static_cast<int>(c.move) << " passing over " << c.passedOver;
  }
}

// PassedOverPages works from whatever settings are loaded. With none, only the licence page is
// left out. Once a table switches the type page off and names a licence file, only the type page
// is.
TEST(PageFlowTest, ThePassOverRulesReadTheirKeys) {
  PageContext ctx;
  EXPECT_EQ(ctx.PassedOverPages(), PageBit(kLicenseTab));  // no settings: no licence, the type page shown
  // Uses the same key=value lines with CRLF ends that LoadSettings feeds in the fixture.
  ctx.Services.MessageTable = std::make_unique<TMessageTable>("InstallTypeEnable=false\r\nLicenseFile=L.txt\r\n");
  EXPECT_EQ(ctx.PassedOverPages(), PageBit(kTypeTab));
}

class DestinationCheckTest : public WizardTest {};

// Each row gives a target folder, the free space on drive C and the scripted answers. It then
// checks the result of CheckDestination (nullopt lets the run go on), the questions asked by key
// and the notices shown.
TEST_F(DestinationCheckTest, RefusesOrAsksInTheWizardsOrderWithTheExitCodeOfEachStop) {
  // The rows use 4096, 100 and 2 MiB against a one-MiB type size. These are plenty of room, tight
  // room (a question) and too little (a refusal).
  const std::int64_t kMiB = 1048576;
  const struct Case {
    const char* name;
    const char* target;
    std::int64_t free;
    std::deque<bool> answers;
    std::optional<int> stop;
    std::vector<std::string> questions;  // their keys: CheckDestination asks by the settings' texts
    std::vector<std::string> notices;
  } cases[] = {
      {"plenty of room, a new folder", "C:\\New", 4096 * kMiB, {}, std::nullopt, {"MakeDirectoryDialogText"}, {}},
      {"not from a drive's root", "Tool", 4096 * kMiB, {}, 87, {}, {"Bad folder"}},
      {"a name the installer refuses", "C:\\Q.d", 4096 * kMiB, {}, 1603, {}, {"Bad folder"}},
      {"no room", "C:\\New", 2 * kMiB, {}, 112, {}, {"No room"}},
      {"tight room, declined", "C:\\New", 100 * kMiB, {false}, 1602, {"DiskSpaceDialogText"}, {}},
      {"tight room, accepted, the folder declined", "C:\\New", 100 * kMiB, {true, false}, 1602,
       {"DiskSpaceDialogText", "MakeDirectoryDialogText"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are loaded again for every row, so a row starts from the same table whatever
    // the rows before it did.
    LoadSettings("ErrorDirector=Bad folder\r\nErrorDiskSpace=No room\r\nDiskSpaceDialogText=Tight?\r\n"
                 "MakeDirectoryDialogText=Make it?\r\nInstallTypeSize=1048576\r\n");
    // Matches InstallTypeSize above. The cache is emptied so each row starts without values an
    // earlier row left in it.
    ctx.State.InstallTypeSizes = {kMiB};
    ctx.State.FreeSpaceCache = {};
    ctx.ChooseDestination(c.target);
    platform_.Switches().freeSpace['C'] = c.free;
    // Each row gets a fresh script, so neither answers nor recorded questions carry over.
    prompts = TScriptedPrompts{};
    prompts.answers = c.answers;
    EXPECT_EQ(CheckDestination(ctx, prompts), c.stop);
    // The order matters: in the last row the space question comes before the new-folder question.
    EXPECT_EQ(prompts.questions, c.questions);
    EXPECT_EQ(prompts.notices, c.notices);
  }
}

class MachineCheckTest : public WizardTest {};

// One context drives both checks in turn. Without the product's key, install goes on and removal
// asks whether to remove anyway. With the key, the outcomes reverse. Without administrator rights,
// both stop.
TEST_F(MachineCheckTest, TheVerdictBothFrontEndsActOn) {
  LoadSettings("KeyName=Sample\r\nNoRegistryDialogText=Key gone. Remove anyway?\r\n");
  EXPECT_EQ(CheckMachineForInstall(ctx), TMachineVerdict::GoOn);
  // This single no is used up by the removal question, so the queue is empty for the later checks.
  prompts.answers = {false};
  EXPECT_EQ(CheckMachineForRemoval(ctx, prompts), TMachineVerdict::Declined);  // the key is gone
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"NoRegistryDialogText"});

  // The uninstall key named by KeyName makes the machine look like the product is installed.
  platform_.RegistryStore().CreateKey(RegRoot::LocalMachine, std::string(kUninstallKeyPath) + "Sample");
  EXPECT_EQ(CheckMachineForInstall(ctx), TMachineVerdict::AlreadyInstalled);
  EXPECT_EQ(CheckMachineForRemoval(ctx, prompts), TMachineVerdict::GoOn);
  EXPECT_EQ(ctx.State.ExitCode, 1602);  // nothing decided yet

  // Losing rights also makes the install check write its exit code into the state, which the next
  // line reads.
  platform_.Switches().administrator = false;
  EXPECT_EQ(CheckMachineForInstall(ctx), TMachineVerdict::NoRights);
  EXPECT_EQ(ctx.State.ExitCode, 740);
  EXPECT_EQ(CheckMachineForRemoval(ctx, prompts), TMachineVerdict::NoRights);
}

class UnattendedPromptsTest : public WizardTest {};

// The unattended prompts answer from each question's own default, and every question and notice
// ends up in the run log file.
TEST_F(UnattendedPromptsTest, AnswersAsADeploymentNeedsAndLogsEveryQuestionAndNotice) {
  TRunLog& log = ctx.Services.Log;
  ASSERT_EQ(log.OpenNamed("C:\\Temp\\prompts.log"), "");
  LoadSettings("ExitDialogText=Quit?\r\nCancelDialogText=Cancel?\r\n");
  // Texts are fetched through the context's settings when asked, so the settings must be loaded
  // before any Confirm.
  TUnattendedPrompts unattended([this](const std::string& key) { return ctx.Setting(key); }, log);
  EXPECT_TRUE(unattended.Confirm(question::kQuitSetup));        // its unattended answer
  EXPECT_FALSE(unattended.Confirm(question::kCancelInstall));   // never cancels on its own
  EXPECT_TRUE(unattended.Confirm(question::kResetDestination)); // switched off by an empty text: yes
  unattended.Notice("Something happened", "");
  // The services are freed and the log replaced before the file is read, as at the end of a run.
  ctx.Services.FreeInOrder();
  log = TRunLog{};
  const std::vector<std::uint8_t> bytes = ReadWholeFile("C:\\Temp\\prompts.log");
  const std::string text(bytes.begin(), bytes.end());
  // Each line is searched for with find, so the log may hold other lines as well.
  for (const char* line : {"question: Quit? -> yes", "question: Cancel? -> no", "question: initDialogText -> yes",
                           "notice: Something happened"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

}  // namespace
