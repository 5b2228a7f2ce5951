// The shortcut phase: which link files it makes where, what each holds, what it records in which
// order, and how a shortcut that cannot be made ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/uShortcut.h"
#include "tests/engine/FinishTestSupport.h"

namespace {

// The host platform's special folders (a Windows 7 machine, user "User").
const std::string kPrograms = "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kDesktop = "C:\\Users\\User\\Desktop\\";
// The per-user Startup folder lies inside the per-user Programs folder, and the all-users one at
// kAllStartup inside kAllPrograms, so both are built from their Programs paths.
const std::string kStartup = kPrograms + "Startup\\";
const std::string kAllPrograms = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kAllDesktop = "C:\\Users\\Public\\Desktop\\";
const std::string kAllStartup = kAllPrograms + "Startup\\";

const std::string kTable = "\x95\x5C";  // 表: its trail byte is "\"

class ShortcutTest : public FinishTest {
 protected:
  // The lines the phase appends; made_ tells whether it made everything.
  std::vector<std::string> Run(TShortcutChoices choices) {
    // The record already holds one file line, so the phase must append after existing content; the
    // erase below removes that line, so callers compare only what the phase added.
    std::vector<std::string> record = {"file,App.exe,0"};
    // CreateShortcuts returns whether every shortcut was made; the failure test checks this
    // against a notice count of zero.
    made_ = CreateShortcuts(Context(), choices, record);
    record.erase(record.begin());
    return record;
  }
  // A link that cannot be read fails the expectation with its path and returns a default
  // ShellLinkData, so the field checks after it still run.
  ShellLinkData Link(const std::string& path) {
    ShellLinkData link;
    EXPECT_TRUE(platform_.ReadShellLink(path, link)) << path;
    return link;
  }
  bool made_ = false;
};

TEST_F(ShortcutTest, MakesTheChosenPlacesAndRecordsMenuFoldersThenLinksInOrder) {
  // %%%dir expands whatever its case (Dir, dir, DIR) to C:\Apps\Tool\, and %%%n becomes a CR LF
  // pair. Shortcut3 is read although 1 and 2 are absent, while Shortcut32 is never made.
  Settings(
      "ShortcutMenuName=Maker\\" + kTable + "\\\r\n"
      "Shortcut0=App, %%%Dir\\App.exe ,-open \"%%%dir\\a b.txt\", %%%dir\\Data ,%%%DIR\\App.ico,Line one%%%nLine two\r\n"
      "Shortcut3=Bare\r\n"
      "Shortcut32=Never,x\r\n"
      "ShortcutDesktop0=Desk,%%%dir\\App.exe\r\n"
      "ShortcutStartup1=Start,%%%dir\\Agent.exe,/quiet\r\n");
  platform_.CreateFolders(kPrograms + "Maker");  // a level that exists already is recorded as well
  const std::string menu = kPrograms + "Maker\\" + kTable + "\\";
  // The fourth choice is false, so the per-user folders are used. The order is: menu levels from
  // the outermost in, then menu links in settings order, then desktop, then startup.
  EXPECT_EQ(Run({true, true, true, false}),
            (std::vector<std::string>{"link," + kPrograms + "Maker\\", "link," + menu, "link," + menu + "App.lnk",
                                      "link," + menu + "Bare.lnk", "link," + kDesktop + "Desk.lnk",
                                      "link," + kStartup + "Start.lnk"}));
  EXPECT_TRUE(notices_.empty());
  EXPECT_TRUE(platform_.FolderExists(menu));

  const ShellLinkData app = Link(menu + "App.lnk");
  // The spaces around the target in the settings are trimmed away.
  EXPECT_EQ(app.target, "C:\\Apps\\Tool\\App.exe");
  // %%%dir is expanded inside the quoted argument as well.
  EXPECT_EQ(app.arguments, "-open \"C:\\Apps\\Tool\\a b.txt\"");
  EXPECT_EQ(app.workingFolder, "C:\\Apps\\Tool\\Data");
  EXPECT_EQ(app.iconPath, "C:\\Apps\\Tool\\App.ico");
  // The settings give an icon path but no index, so the index is 0.
  EXPECT_EQ(app.iconIndex, 0);
  EXPECT_EQ(app.description, "Line one\r\nLine two");
  EXPECT_EQ(app.showCommand, 1);

  // Only a name: only the show command is set.
  const ShellLinkData bare = Link(menu + "Bare.lnk");
  // With only a name, the target, arguments, folder, description and icon stay empty.
  EXPECT_EQ(bare.target, "");
  EXPECT_EQ(bare.arguments, "");
  EXPECT_EQ(bare.workingFolder, "");
  EXPECT_EQ(bare.description, "");
  EXPECT_EQ(bare.iconPath, "");
  EXPECT_EQ(bare.showCommand, 1);

  EXPECT_EQ(Link(kDesktop + "Desk.lnk").target, "C:\\Apps\\Tool\\App.exe");
  EXPECT_EQ(Link(kStartup + "Start.lnk").arguments, "/quiet");
  // Shortcut32 makes no link even though its settings name a target.
  EXPECT_FALSE(platform_.FileExists(menu + "Never.lnk"));
}

TEST_F(ShortcutTest, EachChoiceAloneAndTheAllUsersSwitchPickTheirFolders) {
  Settings("ShortcutMenuName=Kit\\\r\nShortcut0=P\r\nShortcutDesktop0=D\r\nShortcutStartup0=S\r\n");
  const struct {
    TShortcutChoices choices;
    std::vector<std::string> record;
  } cases[] = {
      {{false, false, false, false}, {}},
      {{false, false, false, true}, {}},
      {{true, false, false, false}, {"link," + kPrograms + "Kit\\", "link," + kPrograms + "Kit\\P.lnk"}},
      {{false, true, false, false}, {"link," + kDesktop + "D.lnk"}},
      {{false, false, true, false}, {"link," + kStartup + "S.lnk"}},
      {{true, true, true, true},
       {"link," + kAllPrograms + "Kit\\", "link," + kAllPrograms + "Kit\\P.lnk", "link," + kAllDesktop + "D.lnk",
        "link," + kAllStartup + "S.lnk"}},
  };
  // A true fourth choice swaps every place for its all-users folder. With nothing else chosen, it
  // alone makes and records nothing.
  for (const auto& c : cases) {
    const std::vector<std::string> record = Run(c.choices);
    EXPECT_EQ(record, c.record);
    for (const std::string& line : record) {
      // Only link lines are checked for a file; substr(5) drops the "link," prefix.
      if (line.ends_with(".lnk")) {
        EXPECT_TRUE(platform_.FileExists(line.substr(5))) << line;
      }
    }
  }
  EXPECT_TRUE(notices_.empty());
}

TEST_F(ShortcutTest, AMenuNameWithoutItsBackslashGluesItsLastPartToTheLinkNames) {
  // Without the trailing backslash, no folder level is made or recorded, and Kit is prefixed
  // straight to the link name.
  Settings("ShortcutMenuName=Kit\r\nShortcut0=App\r\n");
  EXPECT_EQ(Run({true, false, false, false}), (std::vector<std::string>{"link," + kPrograms + "KitApp.lnk"}));
  EXPECT_TRUE(platform_.FileExists(kPrograms + "KitApp.lnk"));
}

TEST_F(ShortcutTest, EachShortcutThatIsNotMadeIsToldAndLeftOutOfTheRecord) {
  const std::string kit = kPrograms + "Kit\\";
  const std::string menuAndDesktop = "ShortcutMenuName=Kit\\\r\nShortcut0=A\r\nShortcut1=B\r\nShortcutDesktop0=D\r\n";
  // Every shortcut that is not made yields this same notice.
  const Notice failed{"shortcut failed", "OK"};
  const struct Case {
    const char* name;
    std::string settings;
    std::function<void()> arrange;
    std::vector<std::string> recorded;
    // From the cases: there is one notice per shortcut not made. A menu folder that cannot be made
    // gives one notice per shortcut it holds, or one if it holds none.
    int notices;
  } cases[] = {
      {"all made", menuAndDesktop, nullptr, {"link," + kit, "link," + kit + "A.lnk", "link," + kit + "B.lnk",
                                             "link," + kDesktop + "D.lnk"}, 0},
      {"no link object", menuAndDesktop, [this] { platform_.Switches().shellLinksFail = true; }, {"link," + kit}, 3},
      {"an earlier read-only file has the name", menuAndDesktop,
       [&] {
         // The host-relative write and the read-only switch name the same Kit\B.lnk, so only B
         // fails; A and D are still made.
         WriteFile("C/Users/User/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kit/B.lnk", "mine");
         platform_.Switches().readOnly = {kit + "B.lnk"};
       },
       {"link," + kit, "link," + kit + "A.lnk", "link," + kDesktop + "D.lnk"}, 1},
      {"a folder has the name", menuAndDesktop, [this] { platform_.CreateFolders(kDesktop + "D.lnk"); },
       {"link," + kit, "link," + kit + "A.lnk", "link," + kit + "B.lnk"}, 1},
      // A file where the menu folder belongs: none of its shortcuts is tried, the desktop's still is.
      {"the menu folder cannot be made", menuAndDesktop,
       [&] { WriteFile("C/Users/User/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kit", "file"); },
       {"link," + kDesktop + "D.lnk"}, 2},
      {"its deeper level cannot be made", "ShortcutMenuName=Kit\\Sub\\\r\nShortcut0=A\r\nShortcut1=B\r\n",
       [&] { WriteFile("C/Users/User/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kit/Sub", "file"); },
       {"link," + kit}, 2},
      {"an empty menu folder that cannot be made", "ShortcutMenuName=Kit\\\r\n",
       [&] { WriteFile("C/Users/User/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kit", "file"); }, {}, 1},
      {"the desktop folder cannot be made", menuAndDesktop,
       [&] {
         // The desktop folder is removed first so that a file can take its name; only D fails.
         std::filesystem::remove_all(HostPath(kDesktop));
         WriteFile("C/Users/User/Desktop", "file");
       },
       {"link," + kit, "link," + kit + "A.lnk", "link," + kit + "B.lnk"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing C:\Users and the switches each time keeps one case's links, folders and read-only
    // marks from reaching the next.
    std::filesystem::remove_all(HostPath("C:\\Users"));
    platform_.Switches() = HostSwitches{};
    notices_.clear();
    Settings(c.settings);
    if (c.arrange) c.arrange();
    // Menu and desktop are chosen, but not startup, so per-user folders are used.
    EXPECT_EQ(Run({true, true, false, false}), c.recorded);
    // made_ is true exactly when no notice was given.
    EXPECT_EQ(made_, c.notices == 0);
    EXPECT_EQ(notices_, std::vector<Notice>(static_cast<std::size_t>(c.notices), failed));
    // What is recorded is there: a link the uninstaller deletes is one this phase saved.
    for (const std::string& line : c.recorded) {
      const std::string path = line.substr(5);
      ShellLinkData link;
      // Folder lines must name an existing folder, and link lines a readable link.
      EXPECT_TRUE(path.ends_with(".lnk") ? platform_.ReadShellLink(path, link) : platform_.FolderExists(path)) << path;
    }
  }
}

TEST_F(ShortcutTest, APlaceWithoutAFolderPathIsPassedOverWithANoticePerShortcut) {
  Settings("ShortcutDesktop0=D1\r\nShortcutDesktop4=D2\r\nShortcutStartup0=S\r\n");
  // Both desktop shortcuts, index 0 and index 4, get a notice, yet startup is still made.
  platform_.SetSpecialFolder(csidl::DesktopDirectory, "");
  EXPECT_EQ(Run({false, true, true, false}), (std::vector<std::string>{"link," + kStartup + "S.lnk"}));
  EXPECT_FALSE(made_);
  EXPECT_EQ(notices_, std::vector<Notice>(2, Notice{"shortcut failed", "OK"}));
  // An empty folder path does not put the link at the drive root.
  EXPECT_FALSE(platform_.FileExists("C:\\D1.lnk"));
}

TEST_F(ShortcutTest, CreateShellLinkTrimsTargetAndFolderAndMapsTheShowModes) {
  const struct {
    TShowMode mode;
    int command;
  } cases[] = {{TShowMode::Normal, 1}, {TShowMode::Minimized, 6}, {TShowMode::Maximized, 3}};
  for (const auto& c : cases) {
    // The target loses surrounding tabs, spaces and CR LF, and the working folder loses a leading
    // space and a trailing control character. The arguments are kept as given, spaces included.
    ASSERT_TRUE(CreateShellLink("C:\\x.lnk", "\t C:\\a.exe \r\n", " -x ", " C:\\w\x01", "d", "C:\\i.ico", 4, c.mode));
    const ShellLinkData link = Link("C:\\x.lnk");
    // Normal, Minimized and Maximized are stored as 1, 6 and 3 in turn.
    EXPECT_EQ(link.showCommand, c.command);
    EXPECT_EQ(link.target, "C:\\a.exe");
    EXPECT_EQ(link.arguments, " -x ");
    EXPECT_EQ(link.workingFolder, "C:\\w");
    EXPECT_EQ(link.iconPath, "C:\\i.ico");
    // The icon index is passed through unchanged.
    EXPECT_EQ(link.iconIndex, 4);
  }
}

}  // namespace
