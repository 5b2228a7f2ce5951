// The product folder and what lies outside it, on the host's real symbolic links. Each row sets a
// trap that once led an elevated run outside the product folder: the folder itself a link, a folder
// above it a link, a folder below it swapped for a link between the engine's look and its act, links
// at the journal's names. For each row the installation, the recovery of a planted journal and the
// removal run to their end, and everything outside the product folder stays byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/MoveJournal.h"
#include "tests/engine/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kRoot = "C:\\Apps\\Tool\\";
const std::string kOutside = "C:\\Outside\\Tool\\";  // where a link leads: another program's files

class ProductFolderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Put("D:\\Setup\\d3dx9_43.dll", "the release's dll");
    Put("D:\\Setup\\data\\x.dat", "the release's data");
  }
  // The drives afresh: the product installed earlier, and the other program's files beside it,
  // shaped like the product's so that a run led there would find every name it looks for.
  void Arrange() {
    fs::remove_all(root_ / "C");
    for (const std::string& folder : {kRoot, kOutside}) {
      const std::string owner = folder == kRoot ? "product's" : "other program's";
      Put(folder + "UnInstall.exe", "the " + owner + " uninstaller");
      Put(folder + "d3dx9_43.dll", "the " + owner + " dll");
      Put(folder + "data\\x.dat", "the " + owner + " data");
      Put(folder + "data\\~ist1.tmp", "the " + owner + " file aside");
      Put(folder + "~ist2.tmp", "the " + owner + " dll aside");
      // A journal as a killed run leaves it: its files aside go back under their names.
      Put(folder + movejournal::kFileName, "data\\~ist1.tmp\tdata\\x.dat\r\n~ist2.tmp\td3dx9_43.dll\r\n");
    }
    Put("C:\\Windows\\win.ini", "[fonts]\r\n");
  }
  // Everything outside the product folder.
  Snapshot Outside() const {
    Snapshot all = Take();
    for (auto it = all.begin(); it != all.end();) {
      it = it->first.rfind("C/Apps/Tool/", 0) == 0 ? all.erase(it) : std::next(it);
    }
    return all;
  }
  // Swaps the folder for a link to target (its contents moved away, not lost).
  void SwapForLink(const std::string& folder, const std::string& target) {
    const std::string host = HostPath(folder.substr(0, folder.size() - 1));
    fs::rename(host, host + ".moved");
    fs::create_directory_symlink(HostPath(target.substr(0, target.size() - 1)), host);
  }
};

enum class Act { Install, Recovery, Removal };

TEST_F(ProductFolderTest, NothingOutsideTheProductFolderIsTouchedThroughALink) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    std::string refused;  // the level named when the run is refused as it begins; empty: it runs
                          // and passes the trap by
  };
  const std::vector<Row> rows = {
      {"the product folder is a link", [this] { SwapForLink(kRoot, kOutside); }, "C:\\Apps\\Tool"},
      {"a folder above it is a link",
       [this] { SwapForLink("C:\\Apps\\", "C:\\Outside\\"); }, "C:\\Apps"},
      {"a folder below it is swapped for a link between the look and the act",
       [this] {
         const auto swap = [this](const std::string& path) {
           if (path.rfind(kRoot + "data\\", 0) == 0 && fs::is_directory(fs::symlink_status(HostPath(kRoot + "data")))) {
             SwapForLink(kRoot + "data\\", kOutside + "data\\");
           }
         };
         platform_.beforeRemoveEntry = swap;
         platform_.beforeRenameInside = swap;
         platform_.beforeCreateInside = swap;
       },
       ""},
      {"the journal's names are links to a file outside",
       [this] {
         fs::remove(HostPath(kRoot + movejournal::kFileName));
         fs::create_symlink(HostPath("C:\\Windows\\win.ini"), HostPath(kRoot + movejournal::kFileName));
         // The names a new journal would take, too.
         for (std::uint32_t i = 0; i < 4; ++i) {
           const std::string name = kRoot + movejournal::JournalName(platform_.TickCount() + i);
           fs::create_symlink(HostPath("C:\\Windows\\win.ini"), HostPath(name));
         }
       },
       ""},
  };
  const std::vector<std::string> record = {"sub,Tool\\", "file,UnInstall.exe", "file,d3dx9_43.dll,0", "file,data\\",
                                           "file,data\\x.dat,0"};
  for (const Row& row : rows) {
    for (const Act run : {Act::Install, Act::Recovery, Act::Removal}) {
      SCOPED_TRACE(std::string(row.name) + (run == Act::Install ? ", install" : run == Act::Recovery ? ", recovery" : ", removal"));
      Arrange();
      row.arrange();
      const Snapshot before = Outside();
      TInstall engine;
      if (run == Act::Install) {
        engine.StartInstall("D:\\Setup\\", "C:\\Apps\\", {"0,d3dx9_43.dll,0", "0,data\\,0"}, "Tool\\");
      } else {
        engine.StartUninstall(kRoot, run == Act::Recovery ? std::vector<std::string>() : record, "Tool");
      }
      ASSERT_TRUE(RunToEnd(engine, 100));
      if (!row.refused.empty()) {
        EXPECT_EQ(engine.State(), TInstall::Failed);
        EXPECT_EQ(engine.Failure().kind, TFailureKind::LinkOnTheWay);
        EXPECT_EQ(engine.Failure().path, row.refused);
        if (run == Act::Install) {
          engine.Rollback();
          ASSERT_TRUE(RunToEnd(engine, 100));
        }
      }
      platform_.beforeRemoveEntry = nullptr;
      platform_.beforeRenameInside = nullptr;
      platform_.beforeCreateInside = nullptr;
      EXPECT_EQ(Difference(before, Outside()), "");
    }
  }
}

// A journal whose file could not be put back (the name held by a program) keeps that line through
// every later run, whatever those runs move and undo of their own, until a run can put it back.
TEST_F(ProductFolderTest, AFileAsideThatCannotGoBackYetIsPutBackByALaterRun) {
  fs::remove_all(root_ / "C");
  Put(kRoot + "user.txt", "the user's text");
  Put(kRoot + "other.txt", "the user's other text");
  // Larger than a step's chunk: each run is caught with its new copy half written.
  Put("D:\\Setup\\user.txt", Content(TInstall::ChunkSize + 5, 1));
  Put("D:\\Setup\\other.txt", Content(TInstall::ChunkSize + 5, 2));
  const auto aside = [this] {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(HostPath(kRoot))) n += e.path().filename().string().rfind("~ist", 0) == 0 &&
                                                                     e.path().filename().string().rfind("~ist-moved", 0) != 0;
    return n;
  };
  const auto text = [this](const std::string& path) {
    const Bytes b = Read(path);
    return std::string(b.begin(), b.end());
  };
  {
    // First run: killed right after user.txt went aside and its new copy was begun.
    TInstall killed;
    killed.StartInstall("D:\\Setup\\", "C:\\Apps\\", {"0,user.txt,0"}, "Tool\\");
    for (int i = 0; i < 20 && aside() == 0; ++i) killed.Tick();
    ASSERT_EQ(aside(), 1u);
  }
  {
    // Second run: the new copy at the name is open in a program, so the user's file cannot go
    // back; this run moves other.txt aside and is cancelled.
    const std::unique_ptr<TStream> held = platform_.OpenFile(kRoot + "user.txt", FileMode::OpenRead, FileShare::DenyWrite);
    TInstall second;
    second.StartInstall("D:\\Setup\\", "C:\\Apps\\", {"0,other.txt,0", "0,user.txt,0"}, "Tool\\");
    for (int i = 0; i < 20 && aside() < 2; ++i) second.Tick();
    ASSERT_EQ(aside(), 2u);  // other.txt went aside too
    second.Rollback();
    ASSERT_TRUE(RunToEnd(second, 100));
    EXPECT_TRUE(text(kRoot + "other.txt") == "the user's other text");
    EXPECT_EQ(aside(), 1u);
  }
  // Third run, the program closed: its recovery puts the user's file back before it does anything.
  TInstall third;
  third.StartInstall("D:\\Setup\\", "C:\\Apps\\", {"0,user.txt,0"}, "Tool\\");
  EXPECT_TRUE(text(kRoot + "user.txt") == "the user's text");
  EXPECT_EQ(aside(), 0u);
  third.Rollback();
  ASSERT_TRUE(RunToEnd(third, 100));
  EXPECT_TRUE(text(kRoot + "user.txt") == "the user's text");
  EXPECT_TRUE(text(kRoot + "other.txt") == "the user's other text");
  for (const auto& e : fs::directory_iterator(HostPath(kRoot))) {
    EXPECT_NE(e.path().filename().string().rfind("~ist", 0), 0u) << e.path();  // no journal, nothing aside
  }
}

}  // namespace
