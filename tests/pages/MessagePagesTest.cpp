// The six pages that show a picture, one text and their buttons, each from its own row: where its
// pictures are read, which setting words it, the captions of its buttons, and what the step timer
// does while it sets itself up. The picture here cannot be read, as a damaged Data\ tree would
// have it: the page keeps its words and the step timer runs again afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "common/Stream.h"
#include "pages/AdminiErrorPage.h"
#include "pages/DuplicationPage.h"
#include "pages/UnInstallAdminiErrorPage.h"
#include "pages/UnInstallCheckPage.h"
#include "pages/UnInstallCompletePage.h"
#include "pages/UnInstallTopPage.h"
#include "tests/pages/PageFixture.h"
#include "ui/BmpManager.h"

namespace {

const char kSettings[] =
    "ApplicationName=Sample\r\n"
    "ExitButton=Exit\r\n"
    "NextButton=Next\r\n"
    "PreviousButton=Back\r\n"
    "UnInstallButton=Remove\r\n";

using MessagePagesTest = PageFixture;

TEST_F(MessagePagesTest, EachPageShowsItsRowAndOnlyTheAdministratorPagesStopTheStepTimer) {
  struct Case {
    int tab;
    std::function<void()> build;
    const char* settings;  // the page's pictures and text
    const char* picture;   // the file its pictures are read from
    const char* label;     // the design name of its text
    std::vector<std::pair<const char*, const char*>> buttons;  // design name, caption
    bool timerStopped;     // while the page loads its pictures
  };
  const std::vector<Case> cases = {
      {kAdminiErrorTab, [this] { Build<TAdminiErrorPage>(); },
       "TryAdminiImage=P\r\nTryAdminiText=%%%ApplicationName text\r\n", "Data\\Install\\P.bmp", "Label2",
       {{"Button5", "Exit"}}, true},
      {kUnInstallAdminiErrorTab, [this] { Build<TUnInstallAdminiErrorPage>(); },
       "UnInstTryAdminiImage=P\r\nUnInstTryAdminiText=%%%ApplicationName text\r\n", "Data\\UnInstall\\P.bmp", "Label13",
       {{"Button20", "Exit"}}, true},
      {kDuplicationTab, [this] { Build<TDuplicationPage>(); },
       "DuplicationImage=P\r\nDuplicationText=%%%ApplicationName text\r\n", "Data\\Install\\P.bmp", "Label5",
       {{"Button8", "Exit"}, {"Button9", "Next"}}, false},
      {kUnInstallTopTab, [this] { Build<TUnInstallTopPage>(); },
       "UnInstTopImage=P\r\nUnInstTopText=%%%ApplicationName text\r\n", "Data\\UnInstall\\P.bmp", "Label12",
       {{"Button19", "Exit"}, {"Button18", "Next"}}, false},
      {kUnInstallCheckTab, [this] { Build<TUnInstallCheckPage>(); },
       "UnInstCheckImage=P\r\nUnInstCheckText=%%%ApplicationName text\r\n", "Data\\UnInstall\\P.bmp", "Label17",
       {{"Button24", "Back"}, {"Button25", "Remove"}}, false},
      {kUnInstallCompleteTab, [this] { Build<TUnInstallCompletePage>(); },
       "UnInstCompleteImage=P\r\nUnInstCompleteText=%%%ApplicationName text\r\n", "Data\\UnInstall\\P.bmp", "Label16",
       {{"Button23", "Exit"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pagetable::kSheetNames[static_cast<std::size_t>(c.tab)]);
    c.build();
    LoadSettings(std::string(kSettings) + c.settings);
    std::vector<std::string> read;
    std::vector<bool> timerOnWhileReading;
    ctx->Services.Bmpmanager =
        std::make_unique<TBmpmanager>([&](const std::string& name) -> std::unique_ptr<TMemoryStream> {
          read.push_back(name);
          timerOnWhileReading.push_back(timer->TimerEnabled());
          throw EStreamError("cannot be read");
        });
    timer->SetTimerEnabled(true);  // as the running window has it

    EXPECT_THROW(Show(c.tab), EStreamError);
    EXPECT_EQ(read, std::vector<std::string>{c.picture});
    EXPECT_EQ(timerOnWhileReading, std::vector<bool>{!c.timerStopped});
    EXPECT_TRUE(timer->TimerEnabled());
    EXPECT_EQ(driver.Control(c.label).Caption(), "Sample text");
    for (const auto& [name, caption] : c.buttons) EXPECT_EQ(driver.Control(name).Caption(), caption) << name;
  }
}

}  // namespace
