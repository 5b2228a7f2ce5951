// The shortcut page: which boxes the settings offer and tick, the flags hidden boxes still carry,
// the all-users box outside the NT family, and leaving the page without the medium.
#include <gtest/gtest.h>

#include "pages/ShortcutPage.h"
#include "tests/pages/PageFixture.h"

namespace {

class ShortcutPageTest : public PageFixture {
 protected:
  TShortcutPage& Open(const std::string& settings) {
    LoadSettings(settings);
    InitShortcutChoices(*ctx);
    TShortcutPage& page = Build<TShortcutPage>();
    Show(kTopTab);  // showing the active page again would not run its set-up
    Show(kShortcutTab);
    return page;
  }
  static std::vector<bool> Visible(const TShortcutPage& p) {
    return {p.programsBox.Visible(), p.desktopBox.Visible(), p.startupBox.Visible(), p.allUsersBox.Visible()};
  }
  static std::vector<bool> Ticked(const TShortcutPage& p) {
    return {p.programsBox.Checked(), p.desktopBox.Checked(), p.startupBox.Checked(), p.allUsersBox.Checked()};
  }
  std::vector<bool> Flags() const {
    const TShortcutChoices& s = ctx->Choices().Shortcuts;
    return {s.programs, s.desktop, s.startup, s.allUsers};
  }
};

TEST_F(ShortcutPageTest, TheSettingsDecideWhichBoxesAreOfferedAndTicked) {
  struct Case {
    const char* settings;
    std::vector<bool> visible;
    std::vector<bool> ticked;
  };
  const Case cases[] = {
      // Nothing preset: the program-menu box keeps its visibility, the others are hidden.
      {"", {true, false, false, false}, {false, false, false, false}},
      // Preset without its Enable key: hidden, and still ticked.
      {"ShortcutProgramsChecked=true\r\n", {false, false, false, false}, {true, false, false, false}},
      {"ShortcutProgramsChecked=TRUE\r\nShortcutProgramsEnable=True\r\n", {true, false, false, false}, {true, false, false, false}},
      // "true " is not "true".
      {"ShortcutProgramsChecked=true \r\nShortcutProgramsEnable=false\r\n", {true, false, false, false}, {false, false, false, false}},
      {"ShortcutDeskTopChecked=TRUE\r\n", {true, false, false, false}, {false, true, false, false}},
      {"ShortcutDesktopEnable=true\r\nShortcutStartupEnable=true\r\nShortcutAllUsersEnable=true\r\n"
       "ShortcutStartupChecked=true\r\nShortcutAllUsersChecked=tRuE\r\n",
       {true, true, true, true}, {false, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    TShortcutPage& page = Open(c.settings);
    EXPECT_EQ(Visible(page), c.visible);
    EXPECT_EQ(Ticked(page), c.ticked);
  }
}

TEST_F(ShortcutPageTest, HiddenBoxesCarryTheirFlagsAndTheUsersTicksSurviveGoingBack) {
  TShortcutPage& page = Open(
      "ShortcutDeskTopChecked=TRUE\r\n"
      "ShortcutStartupChecked=true\r\nShortcutStartupEnable=true\r\n"
      "ShortcutProgramsText=Menu\r\n");
  EXPECT_EQ(page.programsBox.Caption(), "Menu");
  driver.Toggle("CheckBox1");  // on
  driver.Toggle("CheckBox4");  // off
  driver.Click("Button15");
  EXPECT_EQ(Active(), kDirectoryTab);
  EXPECT_EQ(Flags(), (std::vector<bool>{true, true, false, false}));

  Show(kShortcutTab);
  EXPECT_EQ(Ticked(page), (std::vector<bool>{true, true, false, false}));
  EXPECT_FALSE(page.desktopBox.Visible());
  driver.Click("Button16");
  EXPECT_EQ(Active(), kInstallTab);
  EXPECT_EQ(Flags(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(ShortcutPageTest, WithoutTheMediumThePromptsComeFirstAndThePageStaysUntilItIsBack) {
  Open("ShortcutDeskTopChecked=true\r\nShortcutDesktopEnable=true\r\n"
       "CDErrorDialogText=Insert the disc\r\nCDErrorCancelDialogText=Quit?\r\nCDError=Disc gone\r\n");
  driver.Toggle("CheckBox2");
  RemoveMedium();
  Answer({"no", "no"});  // no retry, no quit: asked again
  // The medium comes back while the prompt is open; the retry finds it.
  backend.QueueModalSteps({[this](TForm& prompt) {
    WriteFile("C/Setup/Installer.exe", std::string("MZ"));
    THeadlessDriver(backend, prompt).Click("Button1");
  }});
  driver.Click("Button16");
  EXPECT_EQ(Active(), kInstallTab);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Insert the disc", "Quit?", "Insert the disc"}));
  EXPECT_FALSE(ctx->Choices().Shortcuts.desktop);
  EXPECT_FALSE(Application().Terminated());
}

TEST_F(ShortcutPageTest, QuittingAtTheMediumPromptEndsTheProgramOnThePage) {
  Open("CDErrorDialogText=Insert the disc\r\nCDErrorCancelDialogText=Quit?\r\nCDError=Disc gone\r\n");
  RemoveMedium();
  Answer({"no", "yes"});
  driver.Click("Button16");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Insert the disc", "Quit?"}));
  EXPECT_EQ(Active(), kShortcutTab);
  EXPECT_TRUE(Application().Terminated());
}

}  // namespace
