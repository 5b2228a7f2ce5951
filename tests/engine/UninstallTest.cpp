// Carrying out an uninstall record backwards: the order of the removals, the keep rule, the
// display names, the product folder chain, the registry lines, and records that are damaged.
#include <gtest/gtest.h>

#include <utility>

#include "engine/UninstallRecord.h"
#include "tests/engine/EngineFixture.h"

namespace {

const std::string kKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";
// The host platform's programs folder (a Windows 7 machine, user "User"): "link" lines are carried
// out only below the shell folders shortcuts are made in.
const std::string kPrograms = "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kMenu = kPrograms + "Tool\\";

class UninstallTest : public EngineTest {
 protected:
  HostRegistryStore& Registry() { return platform_.RegistryStore(); }

  TInstall engine;
};

// The record of an installation into C:\Apps\Tool\ with a registry key and a menu shortcut.
std::vector<std::string> NineLines() {
  return {
      "sub,Tool\\",
      "file,UnInstall.exe",
      "file,bin\\",
      "file,bin\\a.dll,0",
      "file,data.ini,1",
      "reg,HKEY_LOCAL_MACHINE," + kKey,
      "reg,HKEY_LOCAL_MACHINE," + kKey + ",DisplayName",
      "link," + kMenu,
      "link," + kMenu + "Tool.lnk",
  };
}

TEST_F(UninstallTest, NineLinesAreUndoneFromTheLastToTheFirst) {
  // The items that exist after a step, in the order items() looks at them.
  using Present = std::vector<std::string>;
  struct StepCase {
    std::string displayName;
    Present uninstall;
    Present rollback;
    const char* rollbackName = nullptr;  // when the rollback shows another name
  };
  const std::vector<StepCase> steps = {
      {kMenu + "Tool.lnk",
       {"link", "menu folder", "value", "key", "a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"},
       {"link", "menu folder", "value", "key", "a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"}},
      {kMenu,
       {"menu folder", "value", "key", "a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"},
       {"menu folder", "value", "key", "a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"}},
      {"HKEY_LOCAL_MACHINEDisplayName",
       {"value", "key", "a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"},
       {"value", "key", "a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"}},
      {"HKEY_LOCAL_MACHINE" + kKey,
       {"key", "a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"},
       {"key", "a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"}},
      // Uninstall: data.ini is kept and not named.
      {"",
       {"a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"},
       {"a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"}, "data.ini"},
      {"bin\\a.dll",
       {"a.dll", "bin", "data.ini", "UnInstall.exe", "product folder"},
       {"a.dll", "bin", "UnInstall.exe", "product folder"}},
      {"bin\\",
       {"bin", "data.ini", "UnInstall.exe", "product folder"},
       {"bin", "UnInstall.exe", "product folder"}},
      {"UnInstall.exe",
       {"data.ini", "UnInstall.exe", "product folder"},
       {"UnInstall.exe", "product folder"}},
      {"Tool\\",
       {"data.ini", "product folder"},
       {"product folder"}},
      // The last step only carries out the first line.
      {"Tool\\",
       {"data.ini", "product folder"},
       {}},
  };
  for (const bool rollback : {false, true}) {
    SCOPED_TRACE(rollback ? "rollback" : "uninstall");
    Put("C:\\Apps\\Tool\\UnInstall.exe", "exe");
    Put("C:\\Apps\\Tool\\bin\\a.dll", "dll");
    Put("C:\\Apps\\Tool\\data.ini", "ini");
    Put(kMenu + "Tool.lnk", "lnk");
    Registry().CreateKey(RegRoot::LocalMachine, kKey);
    Registry().SetValue(RegRoot::LocalMachine, kKey, "DisplayName", HostRegValue::String("Tool"));
    Registry().SetValue(RegRoot::LocalMachine, kKey, "UninstallString", HostRegValue::String("x"));
    Registry().CreateKey(RegRoot::LocalMachine, kKey + "Other");
    const auto items = [&] {
      const std::pair<const char*, bool> probes[] = {
          {"link", Exists(kMenu + "Tool.lnk")},
          {"menu folder", Exists(kMenu)},
          {"value", Registry().Value(RegRoot::LocalMachine, kKey, "DisplayName").has_value()},
          {"key", Registry().KeyExists(RegRoot::LocalMachine, kKey)},
          {"a.dll", Exists("C:\\Apps\\Tool\\bin\\a.dll")},
          {"bin", Exists("C:\\Apps\\Tool\\bin\\")},
          {"data.ini", Exists("C:\\Apps\\Tool\\data.ini")},
          {"UnInstall.exe", Exists("C:\\Apps\\Tool\\UnInstall.exe")},
          {"product folder", Exists("C:\\Apps\\Tool\\")},
      };
      Present present;
      for (const auto& [name, exists] : probes) {
        if (exists) present.push_back(name);
      }
      return present;
    };

    int progress = 0, undone = 0;
    engine.OnProgress = [&](TInstall&) { ++progress; };
    engine.OnUndoDone = [&](TInstall&) { ++undone; };
    engine.StartUninstall("C:\\Apps\\Tool\\", NineLines(), "Tool");
    if (rollback) engine.Rollback();
    EXPECT_EQ(engine.UndoIndex(), 8);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(engine.State(), TInstall::Undoing);
      engine.Tick();
      EXPECT_EQ(engine.DisplayName(),
                rollback && steps[i].rollbackName ? steps[i].rollbackName : steps[i].displayName);
      EXPECT_EQ(items(), rollback ? steps[i].rollback : steps[i].uninstall);
      EXPECT_EQ(engine.UndoIndex(), std::max<int>(7 - static_cast<int>(i), -1));
    }
    EXPECT_EQ(engine.State(), TInstall::UndoDone);
    EXPECT_EQ(progress, 10);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(engine.RecordLines(), NineLines());  // the record itself is left as it was
    // What no line names stays.
    EXPECT_TRUE(Exists(kPrograms));
    EXPECT_TRUE(Exists("C:\\Apps\\"));
    EXPECT_TRUE(Registry().KeyExists(RegRoot::LocalMachine, kKey + "Other"));
    engine.Tick();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(progress, 10);
  }
}

TEST_F(UninstallTest, TheProductChainGoesAsFarAsItMatchesTheTargetRoot) {
  struct Case {
    std::string root, chain;
    std::vector<std::string> gone, kept;
    std::string extraFile;  // makes a folder non-empty
  };
  const std::vector<Case> cases = {
      {"C:\\Apps\\Vendor\\Tool\\", "Vendor\\Tool\\", {"C:\\Apps\\Vendor\\"}, {"C:\\Apps\\"}, ""},
      {"C:\\Apps\\Vendor\\Tool\\", "vendor\\TOOL\\", {"C:\\Apps\\Vendor\\"}, {"C:\\Apps\\"}, ""},
      {"D:\\TOOL\\", "Tool\\", {"D:\\TOOL\\"}, {"D:\\"}, ""},
      {"C:\\Apps\\Vendor\\Tool\\", "Vendor\\Tool\\", {"C:\\Apps\\Vendor\\Tool\\"}, {"C:\\Apps\\Vendor\\"},
       "C:\\Apps\\Vendor\\other.txt"},
      {"C:\\Apps\\Tool\\", "Vendor\\Tool\\", {"C:\\Apps\\Tool\\"}, {"C:\\Apps\\"}, ""},
      {"C:\\Apps\\Tool\\", "Other\\", {}, {"C:\\Apps\\Tool\\"}, ""},
      {"C:\\Apps\\Tool\\", "", {}, {"C:\\Apps\\Tool\\"}, ""},
      {"C:\\Apps\\Tool\\", "Tool", {}, {"C:\\Apps\\Tool\\"}, ""},
      {"C:\\Tool\\", "A\\B\\Tool\\", {}, {"C:\\Tool\\"}, ""},
      // A bracket left open in a folder name above does not hide the chain.
      {"C:\\Games (old\\Tool\\", "Tool\\", {"C:\\Games (old\\Tool\\"}, {"C:\\Games (old\\"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root + " " + c.chain);
    std::filesystem::remove_all(root_ / "C");
    std::filesystem::remove_all(root_ / "D");
    MakeFolder(c.root);
    if (!c.extraFile.empty()) Put(c.extraFile, "x");
    engine.StartUninstall(c.root, {"sub," + c.chain});
    ASSERT_TRUE(RunToEnd(engine, 2));
    for (const std::string& f : c.gone) EXPECT_FALSE(Exists(f)) << f;
    for (const std::string& f : c.kept) EXPECT_TRUE(Exists(f)) << f;
  }
}

TEST_F(UninstallTest, SingleLinesByKindWordFieldsAndRoot) {
  struct Case {
    std::string line;
    std::string displayName;  // "before": left as it was
    std::vector<std::string> gone, kept;
  };
  const std::vector<Case> cases = {
      {"FILE,y.txt,0", "y.txt", {"C:\\T\\y.txt"}, {}},
      {"files,y.txt", "before", {}, {"C:\\T\\y.txt"}},  // the kind word is matched as a whole field
      {"file,y.txt,01", "", {}, {"C:\\T\\y.txt"}},       // 01 reads as 1: kept
      {"file,y.txt,2", "y.txt", {"C:\\T\\y.txt"}, {}},
      {"file,y.txt", "y.txt", {"C:\\T\\y.txt"}, {}},
      // An unclosed bracket makes the rest one field: no such file, nothing deleted.
      {"file,a(b.txt,0", "a(b.txt,0", {}, {"C:\\T\\a(b.txt"}},
      {"file,full\\", "full\\", {}, {"C:\\T\\full\\"}},  // not empty
      {"file,empty\\", "empty\\", {"C:\\T\\empty\\"}, {}},
      {"link," + kMenu + "y.lnk", kMenu + "y.lnk", {kMenu + "y.lnk"}, {}},
      {"LINK," + kMenu + "empty\\", kMenu + "empty\\", {kMenu + "empty\\"}, {}},
      {"link," + kMenu + "full\\", kMenu + "full\\", {}, {kMenu + "full\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::filesystem::remove_all(root_ / "C");
    Put("C:\\T\\y.txt", "y");
    Put("C:\\T\\a(b.txt", "a");
    Put("C:\\T\\full\\f.txt", "f");
    MakeFolder("C:\\T\\empty\\");
    Put(kMenu + "y.lnk", "link");
    Put(kMenu + "full\\f.lnk", "f");
    MakeFolder(kMenu + "empty\\");
    // The last line is undone first: it names "before", which the case's line may leave shown.
    engine.StartUninstall("C:\\T\\", {c.line, "file,before,0"});
    int steps = 0;
    ASSERT_TRUE(RunToEnd(engine, 5, &steps));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(engine.DisplayName(), c.displayName);
    for (const std::string& f : c.gone) EXPECT_FALSE(Exists(f)) << f;
    for (const std::string& f : c.kept) EXPECT_TRUE(Exists(f)) << f;
  }
}

TEST_F(UninstallTest, RegistryLinesDeleteOnlyTheProductKeyAndItsValues) {
  struct Case {
    std::string line;
    std::string displayName;
    RegRoot root;  // where the product key is looked at afterwards
    bool keyGone, valueGone;
  };
  const std::vector<Case> cases = {
      {"reg,HKEY_LOCAL_MACHINE," + kKey, "HKEY_LOCAL_MACHINE" + kKey, RegRoot::LocalMachine, true, true},
      {"reg,hkey_local_machine," + kKey + ",V", "hkey_local_machineV", RegRoot::LocalMachine, false, true},
      // The key path is compared ignoring case, with or without its leading backslash.
      {"reg,HKEY_LOCAL_MACHINE,software\\microsoft\\windows\\currentversion\\uninstall\\TOOL,V",
       "HKEY_LOCAL_MACHINEV", RegRoot::LocalMachine, false, true},
      // The same path under another root, or under a root of no known name, is not the product's.
      {"reg,HKEY_USERS," + kKey, "HKEY_USERS" + kKey, RegRoot::Users, false, false},
      {"reg,HKEY_NOWHERE," + kKey, "HKEY_NOWHERE" + kKey, RegRoot::CurrentUser, false, false},
      // Five fields: neither a key nor a value line.
      {"reg,HKEY_LOCAL_MACHINE," + kKey + ",V,W", "HKEY_LOCAL_MACHINEV", RegRoot::LocalMachine, false, false},
  };
  const RegRoot roots[] = {RegRoot::LocalMachine, RegRoot::CurrentUser, RegRoot::Users};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (RegRoot r : roots) {
      Registry().CreateKey(r, kKey);
      Registry().SetValue(r, kKey, "V", HostRegValue::Dword(1));
    }
    engine.StartUninstall("C:\\T\\", {c.line}, "Tool");
    ASSERT_TRUE(RunToEnd(engine, 5));
    EXPECT_EQ(engine.DisplayName(), c.displayName);
    for (RegRoot r : roots) {
      const bool here = r == c.root;
      EXPECT_EQ(Registry().KeyExists(r, kKey), !(here && c.keyGone));
      EXPECT_EQ(Registry().Value(r, kKey, "V").has_value(), !(here && c.valueGone));
    }
  }
  // Commas inside the braces of a key name do not split the line: still a key line.
  const std::string braced = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{1,2}";
  Registry().CreateKey(RegRoot::LocalMachine, braced);
  engine.StartUninstall("C:\\T\\", {"reg,HKEY_LOCAL_MACHINE," + braced}, "{1,2}");
  ASSERT_TRUE(RunToEnd(engine, 5));
  EXPECT_FALSE(Registry().KeyExists(RegRoot::LocalMachine, braced));

  // Without a registry the line is passed over.
  platform_.Switches().registryAvailable = false;
  engine.StartUninstall("C:\\T\\", {"reg,HKEY_LOCAL_MACHINE," + kKey}, "Tool");
  ASSERT_TRUE(RunToEnd(engine, 5));
  EXPECT_EQ(engine.State(), TInstall::UndoDone);
  EXPECT_TRUE(Registry().KeyExists(RegRoot::LocalMachine, kKey));
}

TEST_F(UninstallTest, DamagedLinesNeitherStopTheUndoNorChangeTheName) {
  // Lines too short for their kind, anywhere in the record, the first one included.
  const std::vector<std::string> damaged = {"file", "sub", "link", "reg", "reg,HKEY_LOCAL_MACHINE", "FILE", "",
                                            ",", "xyz"};
  for (const std::string& line : damaged) {
    SCOPED_TRACE("[" + line + "]");
    Put("C:\\T\\x.txt", "x");
    Put("C:\\T\\y.txt", "y");
    Registry().CreateKey(RegRoot::LocalMachine, "\\Software\\Kit");
    engine.StartUninstall("C:\\T\\", {line, "file,x.txt,0", line});
    int steps = 0, undone = 0;
    engine.OnUndoDone = [&](TInstall&) { ++undone; };
    ASSERT_TRUE(RunToEnd(engine, 10, &steps));
    EXPECT_EQ(engine.State(), TInstall::UndoDone);
    EXPECT_EQ(undone, 1);
    EXPECT_LE(steps, 4);
    EXPECT_EQ(engine.DisplayName(), "x.txt");  // the damaged first line did not replace it
    EXPECT_FALSE(Exists("C:\\T\\x.txt"));
    EXPECT_TRUE(Exists("C:\\T\\y.txt"));
    EXPECT_TRUE(Exists("C:\\T\\"));
    EXPECT_TRUE(Registry().KeyExists(RegRoot::LocalMachine, "\\Software\\Kit"));
  }
}

TEST_F(UninstallTest, AnEmptyRecordIsDoneInTheFirstStep) {
  int undone = 0;
  engine.OnUndoDone = [&](TInstall&) { ++undone; };
  engine.StartUninstall("C:\\T\\", {});
  EXPECT_EQ(engine.UndoIndex(), -1);
  engine.Tick();
  EXPECT_EQ(engine.State(), TInstall::UndoDone);
  EXPECT_EQ(undone, 1);
}

TEST_F(UninstallTest, AStoredRecordReadsBackLineForLine) {
  // The stored form ends every line with CR LF; reading it back gives the lines and no empty one.
  const std::string stored = record::JoinRecord(NineLines());
  EXPECT_EQ(record::SplitRecord(stored), NineLines());
  EXPECT_EQ(record::SplitRecord("file,a.txt,0\rfile,b.txt,0\nsub,T\\"),
            (std::vector<std::string>{"file,a.txt,0", "file,b.txt,0", "sub,T\\"}));
}

}  // namespace
