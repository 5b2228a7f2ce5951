// Settings and file names the installation must refuse before anything of them is written: list
// lines, DestDirectory, shortcut names and the menu folder that reach outside their folder, and
// product file names that the uninstall record could not give back as themselves.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/UninstallRecord.h"
#include "engine/uShortcut.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/FinishTestSupport.h"

namespace {

class RefusedListTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Put("D:\\Setup\\app.exe", "app");
    Put("D:\\payload.dll", "beside the medium's folder");
    Put("C:\\Windows\\evil.dll", "a system file");
  }
  TInstall engine;
};

TEST_F(RefusedListTest, PathsThatLeaveTheirFolderFailBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> list;
    std::string destDirectory;
    std::string named;  // what the failure must name
  };
  const std::vector<Case> cases = {
      {{"0,app.exe,0", "0,..\\payload.dll,0"}, "Tool\\", "0,..\\payload.dll,0"},
      {{"0,C:\\Windows\\evil.dll,0"}, "Tool\\", "0,C:\\Windows\\evil.dll,0"},
      {{"0,\\Windows\\evil.dll,0"}, "Tool\\", "0,\\Windows\\evil.dll,0"},
      {{"0,app.exe:stream,0"}, "Tool\\", "0,app.exe:stream,0"},
      {{"0,sub\\..\\..\\payload.dll,0"}, "Tool\\", "0,sub\\..\\..\\payload.dll,0"},
      {{"0,... \\payload.dll,0"}, "Tool\\", "0,... \\payload.dll,0"},  // Windows trims it to ".."
      {{"0,app.exe,0"}, "..\\Elsewhere\\", "..\\Elsewhere\\"},
      {{"0,app.exe,0"}, "D:\\Tool\\", "D:\\Tool\\"},
  };
  const Snapshot before = Take();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    engine.StartInstall("D:\\Setup\\", "C:\\Apps\\", c.list, c.destDirectory);
    EXPECT_EQ(engine.State(), TInstall::Failed);
    EXPECT_EQ(engine.Failure().kind, TFailureKind::PathOutside);
    EXPECT_NE(engine.Failure().path.find(c.named), std::string::npos) << engine.Failure().path;
    engine.Tick();
    EXPECT_EQ(Difference(before, Take()), "");
    EXPECT_EQ(engine.RecordLines().size(), 2u);  // "sub," and "file,UnInstall.exe" only
  }
}

TEST_F(RefusedListTest, NamesTheRecordCannotHoldAreRefusedWithTheirName) {
  struct Case {
    const char* name;  // as on the medium
    bool refused;
    TFailureKind kind = TFailureKind::NameUnrecordable;
  };
  const std::vector<Case> cases = {
      {"a,b.txt", true},        // would read back as the file "a" with keep flag "b.txt"
      {"a(b.txt", true},        // the bracket left open swallows the keep flag
      // So would a quote; but no Windows name holds one, and the medium's listing says so first.
      {"q\"x.txt", true, TFailureKind::SourceNameNotHeld},
      {"d,e\\f.txt", true},     // a folder level the record cannot hold
      {"a(b).txt", false},      // brackets that close are held
      {"\x95\x5C.txt", false},  // a trail byte "\" is no separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_ / "C" / "Apps");
    std::filesystem::remove_all(root_ / "D" / "Media");
    Put("D:\\Media\\first.txt", "first");
    Put(std::string("D:\\Media\\p\\") + c.name, "product");
    TInstall fresh;
    fresh.StartInstall("D:\\Media\\", "C:\\Apps\\", {"0,first.txt,0", "0,p\\,0"}, "");
    ASSERT_TRUE(RunToEnd(fresh, 100));
    if (!c.refused) {
      EXPECT_EQ(fresh.State(), TInstall::InstallDone);
      EXPECT_TRUE(Exists(std::string("C:\\Apps\\p\\") + c.name));
      continue;
    }
    EXPECT_EQ(fresh.State(), TInstall::Failed);
    EXPECT_EQ(fresh.Failure().kind, c.kind);
    EXPECT_EQ(fresh.Failure().path,
              (c.kind == TFailureKind::NameUnrecordable ? std::string("p\\") : std::string("D:\\Media\\p\\")) + c.name);
    EXPECT_FALSE(Exists(std::string("C:\\Apps\\p\\") + c.name));
    EXPECT_FALSE(Exists("C:\\Apps\\p\\d,e"));
    for (const std::string& line : fresh.RecordLines()) EXPECT_EQ(line.find(c.name), std::string::npos) << line;
    // The way out of Failed removes what was installed before the refused name, and nothing else.
    fresh.Rollback();
    ASSERT_TRUE(RunToEnd(fresh, 100));
    EXPECT_FALSE(Exists("C:\\Apps\\first.txt"));
    EXPECT_TRUE(Exists(std::string("D:\\Media\\p\\") + c.name));
  }
}

class RefusedShortcutTest : public FinishTest {};

TEST_F(RefusedShortcutTest, NamesAndMenuFoldersThatLeaveTheirShellFolderAreRefusedByName) {
  const std::string programs = "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
  const std::string desktop = "C:\\Users\\User\\Desktop\\";
  struct Case {
    std::string settings;
    std::vector<std::string> recorded;
    std::vector<std::string> noticed;  // each notice names this setting line
  };
  const std::vector<Case> cases = {
      {"ShortcutMenuName=..\\..\\..\\Startup\\\r\nShortcut0=App,x\r\nShortcutDesktop0=Desk,x\r\n",
       {"link," + desktop + "Desk.lnk"},
       {"ShortcutMenuName=..\\..\\..\\Startup\\"}},
      {"ShortcutMenuName=C:\\Evil\\\r\nShortcut0=App,x\r\n", {}, {"ShortcutMenuName=C:\\Evil\\"}},
      {"ShortcutMenuName=Tool\\\r\nShortcut0=..\\..\\Evil,x\r\nShortcut1=App,x\r\n",
       {"link," + programs + "Tool\\", "link," + programs + "Tool\\App.lnk"},
       {"Shortcut0=..\\..\\Evil,x"}},
      {"ShortcutDesktop0=C:\\Windows\\Evil,x\r\nShortcutDesktop1=\\Evil,x\r\nShortcutDesktop2=a:b,x\r\n",
       {},
       {"ShortcutDesktop0=C:\\Windows\\Evil,x", "ShortcutDesktop1=\\Evil,x", "ShortcutDesktop2=a:b,x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    notices_.clear();
    Settings(c.settings);
    std::vector<std::string> record;
    EXPECT_FALSE(CreateShortcuts(Context(), {true, true, false, false}, record));  // a refused one is not made
    EXPECT_EQ(record, c.recorded);
    ASSERT_EQ(notices_.size(), c.noticed.size());
    for (std::size_t i = 0; i < c.noticed.size(); ++i) {
      EXPECT_EQ(notices_[i].first, "shortcut failed%%%n" + c.noticed[i]);
    }
    EXPECT_FALSE(platform_.FolderExists("C:\\Evil"));
    EXPECT_FALSE(platform_.FileExists("C:\\Windows\\Evil.lnk"));
    EXPECT_FALSE(platform_.FileExists("C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Evil.lnk"));
  }
}

}  // namespace
