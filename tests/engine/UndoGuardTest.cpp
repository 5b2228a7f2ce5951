// A crafted or damaged record, or a product folder in which a folder was swapped for a link, must
// not make the uninstaller remove anything outside the product: the files, shortcuts and registry
// values it does not own stay byte for byte, while each refused line still takes its one step. A
// file that is in use when the uninstaller reaches it goes at the next start, with its folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/UndoGuards.h"
#include "tests/engine/EngineFixture.h"

namespace {

const std::string kRoot = "C:\\Apps\\Tool\\";
const std::string kKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";
const std::string kPrograms = "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
const std::string kDesktop = "C:\\Users\\User\\Desktop\\";
const std::string kThesis = "C:\\Users\\User\\Documents\\thesis.docx";

class UndoGuardTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Put(kThesis, "four years of work");
    Put("C:\\Users\\User\\Desktop\\notes.txt", "notes");
    Put("C:\\Other\\keep.txt", "another program's");
    Put("C:\\Other\\old.lnk", "another program's shortcut");
    MakeFolder("C:\\Other\\Empty\\");
    Put(kRoot + "UnInstall.exe", "uninstaller");
    Put(kRoot + "data\\x.dat", "x");
    HostRegistryStore& r = platform_.RegistryStore();
    for (const std::string& key : {kKey, kKey + "Other", std::string("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run")}) {
      r.CreateKey(RegRoot::LocalMachine, key);
      r.SetValue(RegRoot::LocalMachine, key, "V", HostRegValue::String("v"));
    }
    r.CreateKey(RegRoot::CurrentUser, "\\Software\\Kit");
    r.CreateKey(RegRoot::LocalMachine, kKey + "\\Sub");  // keeps the product key from going
    // The shell folders exist, as on a real machine.
    for (const int csidl : {2, 7, 16, 23, 24, 25}) platform_.CreateFolders(platform_.SpecialFolderPath(csidl));
  }
  // Everything on the drives and in the registry that a test looks at.
  std::string Registry() {
    HostRegistryStore& r = platform_.RegistryStore();
    std::string s;
    for (const std::string& key : {kKey, kKey + "Other", std::string("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run")}) {
      s += r.KeyExists(RegRoot::LocalMachine, key) ? "K" : "-";
      s += r.Value(RegRoot::LocalMachine, key, "V").has_value() ? "V" : "-";
    }
    s += r.KeyExists(RegRoot::CurrentUser, "\\Software\\Kit") ? "K" : "-";
    return s;
  }
  TInstall engine;
};

TEST_F(UndoGuardTest, LinesThatReachOutsideTheProductTakeTheirStepAndTouchNothing) {
  const std::vector<std::string> refused = {
      "file,..\\..\\Users\\User\\Documents\\thesis.docx,0",
      "file,C:\\Users\\User\\Documents\\thesis.docx,0",
      "file,\\Users\\User\\Documents\\thesis.docx,0",
      "file,data\\..\\..\\..\\Other\\keep.txt,0",
      "file,.. \\..\\Other\\keep.txt,0",
      "file,data/../../../Other/keep.txt,0",
      "file,data\\*.dat,0",
      "file,..\\..\\Other\\Empty\\",
      "link," + kThesis,
      "link,C:\\Users\\User\\Desktop\\notes.txt",  // in a shell folder, but no shortcut
      "link,C:\\Other\\old.lnk",                   // a shortcut, but in no shell folder
      "link," + kPrograms + "..\\..\\..\\..\\..\\..\\..\\..\\Other\\old.lnk",
      "link," + kDesktop + "Sub\\",  // folders are made in the programs menu only
      "link,C:\\Other\\Empty\\",
      "reg,HKEY_LOCAL_MACHINE," + kKey + "Other",
      "reg,HKEY_LOCAL_MACHINE," + kKey + "Other,V",
      "reg,HKEY_LOCAL_MACHINE,\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run,V",
      "reg,HKEY_CURRENT_USER,\\Software\\Kit",
      "reg,HKEY_LOCAL_MACHINE," + kKey,  // the key has a subkey: deletion is not recursive
  };
  MakeFolder(kDesktop + "Sub\\");
  const Snapshot before = Take();
  const std::string registry = Registry();
  for (const bool rollback : {false, true}) {
    for (const std::string& line : refused) {
      SCOPED_TRACE(line + (rollback ? " (rollback)" : ""));
      engine.StartUninstall(kRoot, {line}, "Tool");
      if (rollback) engine.Rollback();
      int steps = 0;
      ASSERT_TRUE(RunToEnd(engine, 10, &steps));
      EXPECT_EQ(steps, 2);
      EXPECT_EQ(engine.State(), TInstall::UndoDone);
      EXPECT_EQ(Difference(before, Take()), "");
      EXPECT_EQ(Registry(), registry);
    }
  }
  // The lines that do belong to the product still work beside them.
  engine.StartUninstall(kRoot, {"file,data\\x.dat,0", "reg,HKEY_LOCAL_MACHINE," + kKey + ",V"}, "Tool");
  ASSERT_TRUE(RunToEnd(engine, 10));
  EXPECT_FALSE(Exists(kRoot + "data\\x.dat"));
  EXPECT_FALSE(platform_.RegistryStore().Value(RegRoot::LocalMachine, kKey, "V").has_value());
  // Without the product's key name no registry line is carried out.
  engine.StartUninstall(kRoot, {"reg,HKEY_LOCAL_MACHINE," + kKey + "Other,V"});
  ASSERT_TRUE(RunToEnd(engine, 10));
  EXPECT_TRUE(platform_.RegistryStore().Value(RegRoot::LocalMachine, kKey + "Other", "V").has_value());
}

TEST_F(UndoGuardTest, NoRemovalPassesThroughALinkBelowTheProductFolder) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a folder swapped for a link to another folder",
       {"file,data\\", "file,data\\keep.txt,0", "file,data\\Empty\\"}},
      {"a link deeper down", {"file,data\\deep\\keep.txt,0"}},
      {"a link as the product file itself", {"file,data\\file.lnk,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_ / "C" / "Apps");
    MakeFolder(kRoot + "data\\deep\\");
    // data -> C:\Other (the whole folder), data\deep -> C:\Other, data\file.lnk -> keep.txt.
    fs::remove_all(HostPath(kRoot + "data"));
    fs::create_directories(HostPath(kRoot));
    if (c.lines[0].find("deep") != std::string::npos) {
      MakeFolder(kRoot + "data\\");
      fs::create_directory_symlink(HostPath("C:\\Other"), HostPath(kRoot + "data\\deep"));
    } else if (c.lines[0].find("file.lnk") != std::string::npos) {
      MakeFolder(kRoot + "data\\");
      fs::create_symlink(HostPath("C:\\Other\\keep.txt"), HostPath(kRoot + "data\\file.lnk"));
    } else {
      fs::create_directory_symlink(HostPath("C:\\Other"), HostPath(kRoot + "data"));
    }
    const Snapshot before = Take();
    engine.StartUninstall(kRoot, c.lines, "Tool");
    ASSERT_TRUE(RunToEnd(engine, 10));
    EXPECT_EQ(Difference(before, Take()), "");
    EXPECT_TRUE(Exists("C:\\Other\\keep.txt"));
    EXPECT_TRUE(Exists("C:\\Other\\Empty\\"));
  }

  // A folder the host marks as a junction (as Windows reports one) is not passed through either.
  fs::remove_all(root_ / "C" / "Apps");
  Put(kRoot + "data\\x.dat", "x");
  platform_.SetAttributes(kRoot + "data", attr::Directory | attr::ReparsePoint);
  engine.StartUninstall(kRoot, {"file,data\\x.dat,0"}, "Tool");
  ASSERT_TRUE(RunToEnd(engine, 10));
  EXPECT_TRUE(Exists(kRoot + "data\\x.dat"));
}

// Between the guards' look and the removal, the entry is swapped for a link to something outside
// (or a folder for a junction): what goes is only what the removal opened and found plain, so the
// outside files stay byte for byte, the link stays where it was put, and nothing is scheduled.
TEST_F(UndoGuardTest, AnEntrySwappedForALinkAfterTheGuardsLookedIsLeftAlone) {
  namespace fs = std::filesystem;
  enum class Swap { FileLink, FolderLink, Junction };
  struct Case {
    const char* name;
    std::string line;
    std::string entry;  // the entry the line removes, as the undo names it
    Swap swap;
  };
  const std::vector<Case> cases = {
      {"a file for a link to a file outside", "file,data\\x.dat,0", kRoot + "data\\x.dat", Swap::FileLink},
      {"a file for a link to a folder outside", "file,data\\x.dat,0", kRoot + "data\\x.dat", Swap::FolderLink},
      {"an empty folder for a link to a folder outside", "file,data\\Sub\\", kRoot + "data\\Sub\\", Swap::FolderLink},
      {"a shortcut for a link to a file outside", "link," + kDesktop + "App.lnk", kDesktop + "App.lnk", Swap::FileLink},
      // Last: the host keeps the mark on the name.
      {"an empty folder for a junction", "file,data\\Sub\\", kRoot + "data\\Sub\\", Swap::Junction},
  };
  const Bytes thesis = Read(kThesis);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kRoot + "data\\x.dat", "x");
    MakeFolder(kRoot + "data\\Sub\\");
    Put(kDesktop + "App.lnk", "shortcut");
    const std::string host = HostPath(c.entry.back() == '\\' ? c.entry.substr(0, c.entry.size() - 1) : c.entry);
    bool swapped = false;
    platform_.beforeRemoveEntry = [&](const std::string& path) {
      if (path != c.entry || swapped) return;
      swapped = true;
      fs::remove_all(host);
      if (c.swap == Swap::FileLink) fs::create_symlink(HostPath(kThesis), host);
      if (c.swap == Swap::FolderLink) fs::create_directory_symlink(HostPath("C:\\Other\\Empty"), host);
      if (c.swap == Swap::Junction) {
        fs::create_directory(host);
        platform_.SetAttributes(c.entry, attr::Directory | attr::ReparsePoint);
      }
    };
    const std::size_t scheduled = platform_.DelayedDeletes().size();
    TInstall fresh;
    fresh.StartUninstall(kRoot, {c.line}, "Tool");
    ASSERT_TRUE(RunToEnd(fresh, 10));
    platform_.beforeRemoveEntry = nullptr;
    EXPECT_TRUE(swapped) << "the removal was never reached";
    EXPECT_EQ(fs::is_symlink(host), c.swap != Swap::Junction);
    EXPECT_TRUE(fs::exists(fs::symlink_status(host)));
    EXPECT_EQ(Read(kThesis), thesis);
    EXPECT_TRUE(Exists("C:\\Other\\Empty\\"));
    EXPECT_EQ(platform_.DelayedDeletes().size(), scheduled);
    fs::remove_all(host);
    fs::remove_all(HostPath(kRoot + "data"));
    fs::create_directories(HostPath(kRoot + "data"));
  }
}

TEST_F(UndoGuardTest, AFileInUseGoesAtTheNextStartWithItsFolders) {
  struct Case {
    const char* name;
    bool uninstall;
    std::vector<std::string> scheduled;
  };
  const std::vector<Case> cases = {
      {"uninstall", true, {kRoot + "bin\\agent.exe", kRoot + "bin", kRoot.substr(0, kRoot.size() - 1)}},
      // A rollback undoes this run's own files; nothing of it waits for a restart.
      {"rollback", false, {}},
  };
  const std::vector<std::string> record = {"sub,Tool\\", "file,UnInstall.exe", "file,bin\\", "file,bin\\agent.exe,0",
                                           "file,bin\\a.dll,0"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.Switches() = HostSwitches();
    Put(kRoot + "bin\\agent.exe", "running");
    Put(kRoot + "bin\\a.dll", "dll");
    platform_.Switches().undeletable = {kRoot + "bin\\agent.exe"};
    TInstall fresh;
    if (c.uninstall) {
      fresh.StartUninstall(kRoot, record, "Tool");
    } else {
      // The same files installed by this run, then rolled back when its second disk is missing.
      std::filesystem::remove_all(root_ / "C" / "Apps");
      Put("D:\\Setup\\bin\\agent.exe", "running");
      Put("D:\\Setup\\bin\\a.dll", "dll");
      fresh.StartInstall("D:\\Setup\\", "C:\\Apps\\", {"0,bin\\,0", "1,Disk2\\none.txt,0"}, "Tool\\");
    }
    const std::size_t scheduledBefore = platform_.DelayedDeletes().size();
    ASSERT_TRUE(RunToEnd(fresh, 20));
    EXPECT_FALSE(Exists(kRoot + "bin\\a.dll"));
    EXPECT_TRUE(Exists(kRoot + "bin\\agent.exe"));
    const std::vector<std::string> scheduled(platform_.DelayedDeletes().begin() + static_cast<long>(scheduledBefore),
                                             platform_.DelayedDeletes().end());
    EXPECT_EQ(scheduled, c.scheduled);
  }
}

}  // namespace

namespace {

// A guarded path is judged on what the system will cut too: bytes the text helpers read as one
// character but that are no valid code page 932 could hide a separator from the level checks.
TEST_F(UndoGuardTest, APathIsPlainOnlyWhenTheSystemCutsItsLevelsAlike) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"data\\x.dat", true},
      {"\x95\x5C\\x.dat", true},          // 表: a trail byte 0x5C is no separator, here or there
      {"Tool\xFC\x4B\\x.dat", true},      // 黑: the last lead byte of the code page
      {"data\x81\x20\\x.dat", false},     // a lead byte without a valid trail byte
      {"data\\x\x81", false},              // a lead byte at the end
  };
  for (const auto& [path, plain] : cases) EXPECT_EQ(undoguard::PlainRelativePath(path), plain) << path;
}

// The installation holds itself to the undo's rules: it makes nothing there that the rollback or
// the uninstaller would refuse to remove, so nothing outside is ever replaced or stranded.
TEST_F(UndoGuardTest, TheInstallMakesNothingItsUndoWouldRefuse) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string listLine;
    TFailureKind failure;
    std::string named;  // the path the failure names
  };
  const std::vector<Case> cases = {
      {"a folder of the product is a link to another folder",
       [&] {
         fs::remove_all(HostPath(kRoot + "data"));
         fs::create_directory_symlink(HostPath("C:\\Outside"), HostPath(kRoot + "data"));
       },
       "0,data\\x.dat,0",
       TFailureKind::LinkOnTheWay, kRoot + "data"},
      {"the product folder itself is a link",
       [&] {
         fs::remove_all(HostPath(kRoot));
         fs::create_directory_symlink(HostPath("C:\\Outside"), HostPath(kRoot.substr(0, kRoot.size() - 1)));
       },
       "0,data\\x.dat,0", TFailureKind::LinkOnTheWay, kRoot.substr(0, kRoot.size() - 1)},
      {"the target file is a link to another file",
       [&] { fs::create_symlink(HostPath("C:\\Outside\\data\\x.dat"), HostPath(kRoot + "data\\x.dat")); },
       "0,data\\x.dat,0", TFailureKind::LinkOnTheWay, kRoot + "data\\x.dat"},
      // Windows takes "/" as a separator that the undo's level checks do not cut at.
      {"a name with a slash", [] {}, "0,data/x.dat,0", TFailureKind::NameUnrecordable, "data/x.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_ / "C" / "Apps");
    fs::remove_all(root_ / "C" / "Outside");
    Put("C:\\Outside\\x.dat", "the other program's");
    Put("C:\\Outside\\data\\x.dat", "the other program's too");
    Put("D:\\Setup\\data\\x.dat", "the product's");
    MakeFolder(kRoot + "data\\");
    c.arrange();
    const Snapshot before = Take();
    TInstall fresh;
    fresh.StartInstall("D:\\Setup\\", "C:\\Apps\\", {c.listLine}, "Tool\\");
    ASSERT_TRUE(RunToEnd(fresh, 50));
    EXPECT_EQ(fresh.State(), TInstall::Failed);
    EXPECT_EQ(fresh.Failure().kind, c.failure);
    EXPECT_EQ(fresh.Failure().path, c.named);
    fresh.Rollback();
    ASSERT_TRUE(RunToEnd(fresh, 50));
    EXPECT_EQ(Difference(before, Take()), "");
    const std::string theirs = "the other program's";
    EXPECT_EQ(Read("C:\\Outside\\x.dat"), Bytes(theirs.begin(), theirs.end()));
    std::size_t outside = 0;
    for (const auto& e : fs::recursive_directory_iterator(HostPath("C:\\Outside"))) outside += e.is_regular_file();
    EXPECT_EQ(outside, 2u);  // no file moved aside out there
  }
}

}  // namespace
