// The host platform's machine: the behaviour of files, system folders, drives, rights and shell
// that the installer's code relies on, and the faults tests can switch on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "tests/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Put writes a file through the platform's own exclusive stream, and Text reads a whole file back
// as a string.
class HostPlatformTest : public SandboxTest {
 protected:
  void Put(const std::string& windowsPath, const std::string& text) {
    // The stream is dropped when Put returns, and later opens and removals of the same file rely
    // on that.
    auto s = Platform().OpenFile(windowsPath, FileMode::Create, FileShare::Exclusive);
    s->Write(text.data(), text.size());
  }
  std::string Text(const std::string& windowsPath) {
    const Bytes bytes = ReadWholeFile(windowsPath);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(HostPlatformTest, ShareModesRefuseAsTheSystemDoes) {
  struct Case {
    FileMode firstMode;
    FileShare firstShare;
    FileMode secondMode;
    FileShare secondShare;
    bool allowed;
  };
  // A second open succeeds only if each stream's sharing admits the other's access. Two readers
  // with DenyWrite coexist. Read-write against a DenyWrite holder fails in either order. Exclusive
  // refuses even a plain reader. A Create stream with DenyWrite still admits a reader that denies
  // nothing.
  const std::vector<Case> cases = {
      {FileMode::OpenRead, FileShare::DenyWrite, FileMode::OpenRead, FileShare::DenyWrite, true},
      {FileMode::OpenRead, FileShare::DenyWrite, FileMode::OpenReadWrite, FileShare::DenyNone, false},
      {FileMode::OpenReadWrite, FileShare::DenyNone, FileMode::OpenRead, FileShare::DenyWrite, false},
      {FileMode::OpenReadWrite, FileShare::DenyNone, FileMode::OpenReadWrite, FileShare::DenyNone, true},
      {FileMode::OpenRead, FileShare::Exclusive, FileMode::OpenRead, FileShare::DenyNone, false},
      {FileMode::Create, FileShare::DenyWrite, FileMode::OpenRead, FileShare::DenyNone, true},
  };
  Put("C:\\f.bin", "data");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    // first stays open until the end of the iteration, so it is still held during the second open
    // and the RemoveFile below.
    auto first = Platform().OpenFile("C:\\f.bin", c.firstMode, c.firstShare);
    if (c.allowed) {
      EXPECT_NO_THROW(Platform().OpenFile("C:\\f.bin", c.secondMode, c.secondShare));
    } else {
      EXPECT_THROW(Platform().OpenFile("C:\\f.bin", c.secondMode, c.secondShare), EFileError);
    }
    // No stream grants delete sharing: an open file cannot be deleted.
    EXPECT_FALSE(Platform().RemoveFile("C:\\f.bin"));
  }
  // Every stream has been released by now, so the deletion succeeds.
  EXPECT_TRUE(Platform().RemoveFile("C:\\f.bin"));
}

TEST_F(HostPlatformTest, LastWriteTimesCountFrom1601AndOutliveTheStream) {
  // 100 ns units from 1601-01-01 to 1970-01-01, the host's own epoch.
  constexpr std::uint64_t k1970 = 116444736000000000ull;
  struct Case {
    std::uint64_t fileTime;
    std::int64_t unixSeconds;
    long nanoseconds;
  };
  // Traced: 12345678 units are 1 s plus 2345678 × 100 ns, that is 234567800 ns. 9466848000000005
  // units are 946684800 s plus 5 × 100 ns = 500 ns. 10^7 units before k1970 are exactly -1 s.
  const std::vector<Case> cases = {
      {k1970, 0, 0},
      {k1970 + 12345678, 1, 234567800},              // a fraction of a second, to the 100 ns
      {k1970 + 9466848000000000ull + 5, 946684800, 500},  // 2000-01-01, just after midnight
      {k1970 - 10000000, -1, 0},                      // before the host's epoch
  };
  Put("C:\t.bin", "data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileTime);
    {
      // The writing stream closes at the end of this block, before stat reads the host file. The
      // last check reads the time through a fresh stream.
      auto s = Platform().OpenFile("C:\t.bin", FileMode::OpenReadWrite, FileShare::DenyWrite);
      ASSERT_TRUE(s->SetLastWriteTime(c.fileTime));
    }
    struct stat st {};
    ASSERT_EQ(::stat(HostPath("C:\t.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, c.unixSeconds);
    EXPECT_EQ(st.st_mtim.tv_nsec, c.nanoseconds);
    EXPECT_EQ(Platform().OpenFile("C:\t.bin", FileMode::OpenRead, FileShare::DenyWrite)->LastWriteTime(), c.fileTime);
  }
}

TEST_F(HostPlatformTest, SwitchedFilesRunOutOfSpaceOrStayUndeletable) {
  // A write limit is keyed by a file path or, with a drive root as the key, covers the whole
  // drive.
  platform_.Switches().writeLimits["C:\\Out\\big.bin"] = 10;
  platform_.Switches().writeLimits["D:\\"] = 3;  // everything on drive D:
  platform_.Switches().undeletable = {"C:\\Keep\\", "C:\\locked.txt"};
  ASSERT_TRUE(Platform().CreateFolders("C:\\Out"));
  ASSERT_TRUE(Platform().CreateFolders("D:\\Deep\\Er"));
  {
    auto s = Platform().OpenFile("C:\\Out\\big.bin", FileMode::Create, FileShare::Exclusive);
    s->Write("123456", 6);
    // The first 6 bytes fit and the next 8 would pass the 10-byte limit. The write throws, yet
    // Size reports 10, so the first 4 of those bytes went in.
    EXPECT_THROW(s->Write("abcdefgh", 8), EFileError);
    EXPECT_EQ(s->Size(), 10);
  }
  auto d = Platform().OpenFile("D:\\Deep\\Er\\x", FileMode::Create, FileShare::Exclusive);
  // The 3-byte limit on D: refuses this 4-byte write. C:\Out\small.bin has no limit of its own, so
  // 12 bytes are fine.
  EXPECT_THROW(d->Write("four", 4), EFileError);
  auto other = Platform().OpenFile("C:\\Out\\small.bin", FileMode::Create, FileShare::Exclusive);
  EXPECT_NO_THROW(other->Write("abcdefghijkl", 12));

  Put("C:\\locked.txt", "x");
  ASSERT_TRUE(Platform().CreateFolders("C:\\Keep\\Sub"));
  Put("C:\\Keep\\Sub\\a.txt", "x");
  // Matching ignores case, so LOCKED.txt is still protected.
  EXPECT_FALSE(Platform().RemoveFile("C:\\LOCKED.txt"));
  EXPECT_FALSE(Platform().RemoveFile("C:\\Keep\\Sub\\a.txt"));
  EXPECT_FALSE(Platform().RemoveFolder("C:\\Keep"));
  EXPECT_TRUE(Platform().FileExists("C:\\Keep\\Sub\\a.txt"));
  EXPECT_TRUE(Platform().FileExists("C:\\locked.txt"));
  Put("C:\\Keeper.txt", "x");  // a neighbour whose name only begins like the folder
  // The folder match needs the backslash, so C:\Keeper.txt is not covered by C:\Keep\.
  EXPECT_TRUE(Platform().RemoveFile("C:\\Keeper.txt"));
}

TEST_F(HostPlatformTest, ReadOnlyFilesRefuseWritesAndDeletion) {
  platform_.Switches().readOnly = {"C:\\RO\\"};
  ASSERT_TRUE(Platform().CreateFolders("C:\\RO"));
  Put("C:\\RO\\a.txt", "kept");  // a file that does not exist yet may still be created
  // Once the file exists, Create and read-write opens throw and deletion is refused. A read-only
  // open still works, and the contents stay "kept".
  EXPECT_THROW(Platform().OpenFile("C:\\RO\\a.txt", FileMode::Create, FileShare::Exclusive), EFileError);
  EXPECT_THROW(Platform().OpenFile("C:\\RO\\a.txt", FileMode::OpenReadWrite, FileShare::DenyNone), EFileError);
  EXPECT_FALSE(Platform().RemoveFile("C:\\RO\\a.txt"));
  EXPECT_EQ(Text("C:\\RO\\a.txt"), "kept");
  const std::vector<FindEntry> found = Platform().FindFiles("C:\\RO\\*.*");
  const auto a = std::find_if(found.begin(), found.end(), [](const FindEntry& e) { return e.name == "a.txt"; });
  ASSERT_NE(a, found.end());
  // FindFiles reports the read-only attribute bit for the protected file.
  EXPECT_NE(a->attributes & attr::ReadOnly, 0u);
  EXPECT_NO_THROW(Platform().OpenFile("C:\\RO\\a.txt", FileMode::OpenRead, FileShare::DenyWrite));
}

TEST_F(HostPlatformTest, RenamesNeverReplaceAndFollowWindowsSharing) {
  platform_.CreateFolders("C:\\R");
  Put("C:\\R\\a.txt", "a");
  Put("C:\\R\\b.txt", "b");
  Put("C:\\R\\run.exe", "running");
  Put("C:\\R\\held.txt", "held");
  platform_.Switches().runningImages = {"C:\\R\\run.exe"};
  // held stays open for the whole test, so held.txt keeps refusing the rename.
  auto held = Platform().OpenFile("C:\\R\\held.txt", FileMode::OpenRead, FileShare::DenyWrite);
  struct Case {
    std::string from, to;
    bool renamed;
  };
  const std::vector<Case> cases = {
      {"C:\\R\\a.txt", "C:\\R\\b.txt", false},     // never over an existing file
      {"C:\\R\\a.txt", "C:\\R\\", false},          // nor over a folder
      {"C:\\R\\held.txt", "C:\\R\\h2.txt", false},  // open without delete sharing
      {"C:\\R\\none.txt", "C:\\R\\n2.txt", false},
      {"C:\\R\\a.txt", "C:\\R\\c.txt", true},
      {"C:\\R\\run.exe", "C:\\R\\old.exe", true},  // a running program may be renamed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Platform().RenameFile(c.from, c.to), c.renamed) << c.from << " -> " << c.to;
  }
  // The refused first case left b.txt untouched, and the later rename moved a's contents to c.txt.
  EXPECT_EQ(Text("C:\\R\\b.txt"), "b");
  EXPECT_EQ(Text("C:\\R\\c.txt"), "a");
  EXPECT_FALSE(Platform().FileExists("C:\\R\\a.txt"));
  // The running program keeps its protection under its new name.
  EXPECT_FALSE(Platform().RemoveFile("C:\\R\\old.exe"));
  EXPECT_THROW(Platform().OpenFile("C:\\R\\old.exe", FileMode::OpenReadWrite, FileShare::DenyNone), EFileError);
}

// The removal opens the entry itself: whatever a link at the name leads to stays byte for byte,
// and the link stays too. Only a plain entry of the kind asked for goes.
TEST_F(HostPlatformTest, RemoveEntryTakesOnlyAPlainEntryOfItsKindAndNeverFollowsALink) {
  namespace fs = std::filesystem;
  platform_.CreateFolders("C:\\Outside");
  Put("C:\\Outside\\target.txt", "outside");
  platform_.CreateFolders("C:\\Outside\\Folder");
  Put("C:\\Outside\\Folder\\inner.txt", "inner");
  platform_.CreateFolders("C:\\E\\Full");
  Put("C:\\E\\Full\\f.txt", "f");
  Put("C:\\E\\held.txt", "held");
  Put("C:\\E\\locked.txt", "locked");
  platform_.Switches().undeletable = {"C:\\E\\locked.txt"};
  // open stays held for the whole test, so removing held.txt is refused below.
  auto open = Platform().OpenFile("C:\\E\\held.txt", FileMode::OpenRead, FileShare::DenyNone);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // at the host path
    bool folder;
    RemoveOutcome outcome;
  };
  const auto file = [](const std::string& host) { std::ofstream(host) << "plain"; };
  const auto dir = [](const std::string& host) { fs::create_directory(host); };
  const auto fileLink = [this](const std::string& host) { fs::create_symlink(HostPath("C:\\Outside\\target.txt"), host); };
  const auto dirLink = [this](const std::string& host) {
    fs::create_directory_symlink(HostPath("C:\\Outside\\Folder"), host);
  };
  const auto dangling = [this](const std::string& host) { fs::create_symlink(HostPath("C:\\Outside\\none"), host); };
  const std::vector<Case> cases = {
      {"a plain file", file, false, RemoveOutcome::Removed},
      {"an empty folder", dir, true, RemoveOutcome::Removed},
      {"a file asked for as a folder", file, true, RemoveOutcome::NotPlain},
      {"a folder asked for as a file", dir, false, RemoveOutcome::NotPlain},
      {"a link to a file", fileLink, false, RemoveOutcome::NotPlain},
      {"a link to a file, asked for as a folder", fileLink, true, RemoveOutcome::NotPlain},
      {"a link to a folder", dirLink, true, RemoveOutcome::NotPlain},
      {"a link to a folder, asked for as a file", dirLink, false, RemoveOutcome::NotPlain},
      {"a dangling link", dangling, false, RemoveOutcome::NotPlain},
      {"nothing", [](const std::string&) {}, false, RemoveOutcome::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses the same name C:\E\x, and make creates the kind of entry under test at its
    // host path.
    const std::string host = HostPath("C:\\E\\x");
    c.make(host);
    // A folder is asked for with a trailing backslash and a file without one.
    EXPECT_EQ(Platform().RemoveEntry(c.folder ? "C:\\E\\x\\" : "C:\\E\\x", c.folder), c.outcome);
    // symlink_status does not follow links, so a link left behind counts as present.
    const bool gone = !fs::exists(fs::symlink_status(host));
    EXPECT_EQ(gone, c.outcome == RemoveOutcome::Removed || c.outcome == RemoveOutcome::Missing);
    // Whatever a link pointed at must be unchanged after every case.
    EXPECT_EQ(Text("C:\\Outside\\target.txt"), "outside");
    EXPECT_EQ(Text("C:\\Outside\\Folder\\inner.txt"), "inner");
    // Clears whatever the case left, so the next case starts with no entry at x.
    fs::remove_all(host);
  }
  // A folder the host marks as a junction, as Windows reports one.
  platform_.CreateFolders("C:\\E\\Junction");
  // The folder is created normally and only its attributes say junction, which is enough for
  // RemoveEntry to answer NotPlain.
  platform_.SetAttributes("C:\\E\\Junction", attr::Directory | attr::ReparsePoint);
  EXPECT_EQ(Platform().RemoveEntry("C:\\E\\Junction\\", true), RemoveOutcome::NotPlain);
  EXPECT_TRUE(Platform().FolderExists("C:\\E\\Junction"));
  // Present but refused: a folder not empty, a file open here, one the switches protect.
  EXPECT_EQ(Platform().RemoveEntry("C:\\E\\Full", true), RemoveOutcome::Refused);
  EXPECT_EQ(Platform().RemoveEntry("C:\\E\\held.txt", false), RemoveOutcome::Refused);
  EXPECT_EQ(Platform().RemoveEntry("C:\\E\\locked.txt", false), RemoveOutcome::Refused);
  // A refused removal leaves the contents in place.
  EXPECT_EQ(Text("C:\\E\\Full\\f.txt"), "f");
  EXPECT_EQ(Text("C:\\E\\held.txt"), "held");
  EXPECT_EQ(Text("C:\\E\\locked.txt"), "locked");
}

// The replacing rename takes the name whatever file or link has it, and never writes through a link.
TEST_F(HostPlatformTest, RenameReplacingTakesTheNameItselfOrNothing) {
  namespace fs = std::filesystem;
  platform_.CreateFolders("C:\\Outside");
  Put("C:\\Outside\\target.txt", "outside");
  platform_.CreateFolders("C:\\W");
  Put("C:\\W\\run.exe", "running");
  Put("C:\\W\\open.txt", "open");
  platform_.Switches().runningImages = {"C:\\W\\run.exe"};
  // open stays held for the test, so renaming over open.txt is refused.
  auto open = Platform().OpenFile("C:\\W\\open.txt", FileMode::OpenRead, FileShare::DenyWrite);
  struct Case {
    const char* what;
    std::function<void()> make;  // what has the name
    std::string to;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"no file", [] {}, "C:\\W\\to.exe", true},
      {"a file", [this] { Put("C:\\W\\to.exe", "old"); }, "C:\\W\\to.exe", true},
      {"a link to an outside file",
       [this] { fs::create_symlink(HostPath("C:\\Outside\\target.txt"), HostPath("C:\\W\\to.exe")); }, "C:\\W\\to.exe",
       true},
      {"a folder", [this] { platform_.CreateFolders("C:\\W\\to.exe"); }, "C:\\W\\to.exe", false},
      {"a running program", [] {}, "C:\\W\\run.exe", false},
      {"a file open without delete sharing", [] {}, "C:\\W\\open.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no to.exe and a fresh new.tmp holding "new".
    fs::remove_all(HostPath("C:\\W\\to.exe"));
    Put("C:\\W\\new.tmp", "new");
    c.make();
    // Only a regular file at the target, not a link, is captured, so that a refused rename can be
    // shown to leave it byte for byte.
    const bool plainBefore = fs::is_regular_file(fs::symlink_status(HostPath(c.to)));
    const Bytes before = plainBefore ? ReadWholeFile(c.to) : Bytes();
    EXPECT_EQ(Platform().RenameReplacing("C:\\W\\new.tmp", c.to), c.replaced);
    // The source name is gone exactly when the rename succeeded.
    EXPECT_EQ(Platform().FileExists("C:\\W\\new.tmp"), !c.replaced);
    if (c.replaced) {
      // A replaced link is not written through: the name now holds a plain file, and the outside
      // file keeps its text.
      EXPECT_FALSE(fs::is_symlink(HostPath(c.to)));
      EXPECT_EQ(Text(c.to), "new");
    } else if (plainBefore) {
      EXPECT_EQ(ReadWholeFile(c.to), before);
    }
    EXPECT_EQ(Text("C:\\Outside\\target.txt"), "outside");
    fs::remove_all(HostPath("C:\\W\\new.tmp"));
  }
}

// A held folder cannot be renamed or removed, nor can a folder above it; once let go it can.
TEST_F(HostPlatformTest, AHeldFolderStaysWhereItIsUntilItIsLetGo) {
  namespace fs = std::filesystem;
  platform_.CreateFolders("C:\\H\\Private");
  platform_.CreateFolders("C:\\Outside");
  fs::create_directory_symlink(HostPath("C:\\Outside"), HostPath("C:\\H\\Link"));
  // Holding through a folder link gives null, and so does holding a folder that does not exist.
  EXPECT_EQ(Platform().HoldFolder("C:\\H\\Link\\"), nullptr);
  EXPECT_EQ(Platform().HoldFolder("C:\\H\\None\\"), nullptr);
  {
    // held is released at the end of this block. Until then the folder and its parent C:\H refuse
    // rename and removal.
    const std::unique_ptr<IHeldFolder> held = Platform().HoldFolder("C:\\H\\Private\\");
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(Platform().RenameFile("C:\\H\\Private", "C:\\H\\Moved"));
    EXPECT_FALSE(Platform().RenameFile("C:\\H", "C:\\H2"));
    EXPECT_FALSE(Platform().RemoveFolder("C:\\H\\Private"));
    EXPECT_EQ(Platform().RemoveEntry("C:\\H\\Private\\", true), RemoveOutcome::Refused);
    EXPECT_TRUE(Platform().FolderExists("C:\\H\\Private"));
    // What lies inside can still be made.
    EXPECT_NO_THROW(Platform().OpenFile("C:\\H\\Private\\a.exe", FileMode::CreateNew, FileShare::Exclusive));
  }
  // Once the hold is released the rename succeeds, and the file made inside moves with the folder.
  EXPECT_TRUE(Platform().RenameFile("C:\\H\\Private", "C:\\H\\Moved"));
  EXPECT_TRUE(Platform().FileExists("C:\\H\\Moved\\a.exe"));
  EXPECT_FALSE(Platform().RenameFile("C:\\H\\Moved", "C:\\H\\Link"));  // never over an existing name
}

TEST_F(HostPlatformTest, NewFilesLinksAndPrivateFolders) {
  namespace fs = std::filesystem;
  platform_.CreateFolders("C:\\N");
  Put("C:\\N\\there.txt", "there");
  fs::create_directory_symlink(HostPath("C:\\N"), HostPath("C:\\N\\dirlink"));
  fs::create_symlink(HostPath("C:\\N\\missing.txt"), HostPath("C:\\N\\dangling.txt"));
  platform_.SetAttributes("C:\\N\\there.txt", attr::Archive | attr::Hidden);
  // A file reports the bits set through SetAttributes. A folder link reports ReparsePoint with
  // Directory, a dangling link ReparsePoint alone, and a missing name Invalid.
  EXPECT_EQ(Platform().Attributes("C:\\N\\there.txt"), attr::Archive | attr::Hidden);
  EXPECT_EQ(Platform().Attributes("C:\\N\\dirlink"), attr::ReparsePoint | attr::Directory);
  EXPECT_EQ(Platform().Attributes("C:\\N\\dangling.txt"), attr::ReparsePoint);
  EXPECT_EQ(Platform().Attributes("C:\\N"), attr::Directory);
  EXPECT_EQ(Platform().Attributes("C:\\N\\none"), attr::Invalid);
  // A new file is never one that is there, a link of that name included.
  for (const char* taken : {"C:\\N\\there.txt", "C:\\N\\dangling.txt", "C:\\N\\dirlink"}) {
    // CreateNew refuses every existing name, a dangling link and a folder link included.
    EXPECT_THROW(Platform().OpenFile(taken, FileMode::CreateNew, FileShare::Exclusive), EFileError) << taken;
  }
  // The dangling link's target was not created through it.
  EXPECT_FALSE(fs::exists(HostPath("C:\\N\\missing.txt")));
  EXPECT_NO_THROW(Platform().OpenFile("C:\\N\\new.txt", FileMode::CreateNew, FileShare::Exclusive));

  // Private folders are new folders, open to the owner only; names that are taken are passed over.
  platform_.CreateFolders("C:\\P\\ab1");
  // ab1 is taken, so the first free name ab2 is used, and the result ends in a backslash.
  const std::string first = Platform().CreatePrivateFolder("C:\\P", "ab");
  EXPECT_EQ(first, "C:\\P\\ab2\\");
  // Masked to all permission bits the folder has owner_all only, so group and others get nothing.
  EXPECT_EQ(fs::status(HostPath(first)).permissions() & fs::perms::all, fs::perms::owner_all);
  // A parent folder that does not exist gives an empty string.
  EXPECT_EQ(Platform().CreatePrivateFolder("C:\\Missing", "ab"), "");
}

TEST_F(HostPlatformTest, FullPathsAndTheCurrentFolder) {
  ASSERT_TRUE(Platform().CreateFolders("C:\\Work\\Sub"));
  // The current folder is set with a trailing backslash but reported without one.
  ASSERT_TRUE(Platform().SetCurrentFolder("C:\\Work\\"));
  EXPECT_EQ(Platform().CurrentFolder(), "C:\\Work");
  // ".." at the root stays at C:\. A relative path joins C:\Work. A rooted path without a drive
  // takes the current drive C:, and D:x lands at D:\x.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\a\\..\\b", "C:\\b"},
      {"C:\\a\\.\\b\\", "C:\\a\\b\\"},
      {"C:\\..\\x", "C:\\x"},
      {"C:", "C:\\Work"},  // a drive alone names its current folder
      {"D:x", "D:\\x"},
      {"Sub\\f.txt", "C:\\Work\\Sub\\f.txt"},
      {"..\\up", "C:\\up"},
      {"\\top", "C:\\top"},
      {"D:\\\x95\x5C\\..\\y", "D:\\y"},  // the trail byte 0x5C of a double-byte character is no separator
  };
  for (const auto& [path, full] : cases) EXPECT_EQ(Platform().FullPath(path), full) << path;

  // Relative paths given to file opens resolve against the current folder too.
  Put("Sub\\f.txt", "relative");
  EXPECT_EQ(Text("C:\\Work\\Sub\\f.txt"), "relative");
  // A failed change leaves the current folder as it was.
  EXPECT_FALSE(Platform().SetCurrentFolder("C:\\Missing"));
  EXPECT_EQ(Platform().CurrentFolder(), "C:\\Work");
  platform_.SetExecutablePath("C:\\Temp\\ist1.exe");
  EXPECT_EQ(Platform().ExecutablePath(), "C:\\Temp\\ist1.exe");
}

TEST_F(HostPlatformTest, TempFileNamesAreNewEmptyFiles) {
  const std::string temp = Platform().TempFolder();
  EXPECT_EQ(temp, "C:\\Temp\\");
  EXPECT_TRUE(Platform().FolderExists(temp));
  Put(temp + "ist1.tmp", "taken");  // a name that is already taken is passed over

  // Both results begin with "ist" followed by one to four uppercase hex digits, so only the first
  // three characters of the longer prefix "istall" appear.
  const std::string a = Platform().TempFileName(temp, "istall");
  const std::string b = Platform().TempFileName(temp, "ist");
  EXPECT_NE(a, b);
  const std::regex form(R"(C:\\Temp\\ist[0-9A-F]{1,4}\.tmp)");
  for (const std::string& name : {a, b}) {
    EXPECT_TRUE(std::regex_match(name, form)) << name;
    EXPECT_TRUE(Platform().FileExists(name));
    // Each returned name already exists as an empty file.
    EXPECT_TRUE(ReadWholeFile(name).empty());
  }
  EXPECT_EQ(Text(temp + "ist1.tmp"), "taken");
  // A folder that does not exist gives an empty name.
  EXPECT_EQ(Platform().TempFileName("C:\\Missing\\", "ist"), "");
}

TEST_F(HostPlatformTest, ProfileWritingKeepsSectionsAndReplacesKeys) {
  // The profile starts with a comment line, a Rename section and an Other section that has its own
  // NUL key.
  WriteFile("C/Windows/WININIT.INI", "; kept\r\n[Rename]\r\nOld=C:\\old.exe\r\n\r\n[Other]\r\nNUL=other\r\n");
  const std::string ini = "C:\\Windows\\WININIT.INI";
  // Section and key names match without regard to case. The second write replaces the value of the
  // first, and the key keeps its first spelling, NUL. The key goes after Old and before the blank
  // line, and [Other]'s NUL is left alone.
  EXPECT_TRUE(Platform().WriteProfileString(ini, "rename", "NUL", "C:\\Temp\\ist1.exe"));
  EXPECT_TRUE(Platform().WriteProfileString(ini, "rename", "nul", "C:\\Temp\\ist2.exe"));
  // A missing section is appended at the end of the file.
  EXPECT_TRUE(Platform().WriteProfileString(ini, "New", "k", "v"));
  EXPECT_EQ(Text(ini),
            "; kept\r\n[Rename]\r\nOld=C:\\old.exe\r\nNUL=C:\\Temp\\ist2.exe\r\n\r\n[Other]\r\nNUL=other\r\n"
            "[New]\r\nk=v\r\n");

  // A file that does not exist is created with the section spelled as given, while a missing
  // folder makes the write fail.
  EXPECT_TRUE(Platform().WriteProfileString("C:\\fresh.ini", "rename", "NUL", "x"));
  EXPECT_EQ(Text("C:\\fresh.ini"), "[rename]\r\nNUL=x\r\n");
  EXPECT_FALSE(Platform().WriteProfileString("C:\\Missing\\a.ini", "s", "k", "v"));
}

TEST_F(HostPlatformTest, DelayedDeletesAreRecordedForAdministrators) {
  // A delayed delete is recorded only while the administrator switch is on, so the refused second
  // one is not in the list.
  EXPECT_TRUE(Platform().DelayDeleteFile("C:\\Temp\\ist1.exe"));
  platform_.Switches().administrator = false;
  EXPECT_FALSE(Platform().DelayDeleteFile("C:\\Temp\\ist2.exe"));
  EXPECT_EQ(platform_.DelayedDeletes(), std::vector<std::string>{"C:\\Temp\\ist1.exe"});
}

// The stand-in of the next start: a replacement recorded and one taken back, then carried out;
// and a Restart Manager session that closes the holders of its own files only.
TEST_F(HostPlatformTest, ReplacementsWaitForTheRestartAndHoldersCloseByName) {
  ASSERT_TRUE(Platform().CreateFolders("C:\\App\\"));
  Put("C:\\App\\app.dll", "old");
  Put("C:\\App\\~ist1.tmp", "new");
  Put("C:\\App\\~ist2.tmp", "other");
  Put("C:\\App\\tool.exe", "tool");
  // A replacement is recorded only when its source exists. CancelAtRestart matches the source
  // without regard to case and fails once nothing is pending for it. CarryOutRestart then applies
  // what is left: app.dll gets "new" and its temporary file is gone, while tool.exe keeps "tool".
  EXPECT_TRUE(Platform().ReplaceAtRestart("C:\\App\\~ist1.tmp", "C:\\App\\app.dll"));
  EXPECT_TRUE(Platform().ReplaceAtRestart("C:\\App\\~ist2.tmp", "C:\\App\\tool.exe"));
  EXPECT_FALSE(Platform().ReplaceAtRestart("C:\\App\\missing.tmp", "C:\\App\\x"));
  EXPECT_TRUE(Platform().CancelAtRestart("c:\\app\\~IST2.tmp"));
  EXPECT_FALSE(Platform().CancelAtRestart("C:\\App\\~ist2.tmp"));
  platform_.CarryOutRestart();
  EXPECT_EQ(Text("C:\\App\\app.dll"), "new");
  EXPECT_EQ(Text("C:\\App\\tool.exe"), "tool");
  EXPECT_FALSE(Platform().FileExists("C:\\App\\~ist1.tmp"));

  HostSwitches& s = platform_.Switches();
  s.runningImages = {"C:\\App\\app.dll", "C:\\App\\tool.exe"};
  // Two holders are on app.dll and one on tool.exe. Among the app.dll holders only Editor has its
  // inner flag set, and only Editor is restarted.
  s.fileHolders = {{"C:\\App\\app.dll", {"Editor", 10, true}, false},
                   {"C:\\App\\app.dll", {"Viewer", 11, false}, false},
                   {"C:\\App\\tool.exe", {"Tool", 12, true}, false}};
  // The session watches app.dll only, named in a different case, so it sees Editor and Viewer but
  // not Tool.
  std::unique_ptr<IFilesInUse> session = Platform().WatchFilesInUse({"C:\\APP\\app.dll"});
  ASSERT_TRUE(session);
  const auto holders = session->Holders();
  ASSERT_TRUE(holders);
  ASSERT_EQ(holders->size(), 2u);
  EXPECT_EQ((*holders)[0].application, "Editor");
  EXPECT_TRUE(session->CloseHolders());
  session->RestartClosed();
  EXPECT_EQ(platform_.ClosedApplications(), (std::vector<std::string>{"Editor", "Viewer"}));
  EXPECT_EQ(platform_.RestartedApplications(), std::vector<std::string>{"Editor"});
  EXPECT_EQ(s.runningImages, std::vector<std::string>{"C:\\App\\tool.exe"});  // another file's holder stays

  // With the trailing flag set on tool.exe's holder, CloseHolders fails.
  s.fileHolders = {{"C:\\App\\tool.exe", {"Tool", 12, true}, true}};
  session = Platform().WatchFilesInUse({"C:\\App\\tool.exe"});
  EXPECT_FALSE(session->CloseHolders());
  // holdersUnknown makes Holders return an empty result. With the restartManager switch off no
  // session can be opened at all.
  s.holdersUnknown = true;
  EXPECT_FALSE(session->Holders());
  s.restartManager = false;
  EXPECT_FALSE(Platform().WatchFilesInUse({"C:\\App\\tool.exe"}));
}

TEST_F(HostPlatformTest, SpecialFoldersExistAndCanBeReplaced) {
  // Each default special folder number maps to a fixed path that already exists in the sandbox.
  const std::vector<std::pair<int, std::string>> defaults = {
      {0, "C:\\Users\\User\\Desktop"},
      {2, "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
      {23, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {38, "C:\\Program Files"},
      {43, "C:\\Program Files\\Common Files"},
  };
  for (const auto& [csidl, path] : defaults) {
    EXPECT_EQ(Platform().SpecialFolderPath(csidl), path) << csidl;
    EXPECT_TRUE(Platform().FolderExists(path)) << csidl;
  }
  EXPECT_EQ(Platform().SpecialFolderPath(3), "");  // the control panel has no file-system path
  // A number with no known folder also gives an empty path.
  EXPECT_EQ(Platform().SpecialFolderPath(0x7FFF), "");
  platform_.SetSpecialFolder(0, "D:\\Documents and Settings\\User\\Desktop");
  EXPECT_EQ(Platform().SpecialFolderPath(0), "D:\\Documents and Settings\\User\\Desktop");
  EXPECT_EQ(Platform().DriveType("D:\\"), drive::Fixed);  // asking made the folder, as on a real machine
}

TEST_F(HostPlatformTest, DrivesFollowTheSandboxAndTheSwitches) {
  std::filesystem::create_directories(root_ / "D");
  HostSwitches& s = platform_.Switches();
  s.driveTypes['E'] = drive::CdRom;  // an empty drive: known but without a folder
  s.driveTypes['D'] = drive::Removable;
  s.freeSpace['D'] = 12345;

  // Drive letters match without regard to case. A letter with no folder and no switch is
  // NoRootDir, and a UNC root is Remote.
  const std::vector<std::pair<std::string, int>> types = {
      {"C:\\", drive::Fixed}, {"c:\\", drive::Fixed},     {"D:\\", drive::Removable},
      {"E:\\", drive::CdRom}, {"F:\\", drive::NoRootDir}, {"\\\\server\\share\\", drive::Remote},
  };
  for (const auto& [root, type] : types) EXPECT_EQ(Platform().DriveType(root), type) << root;
  // Bit n stands for the letter A+n. C and D come from sandbox folders and E from its switched
  // type: (1<<2)|(1<<3)|(1<<4) = 28.
  EXPECT_EQ(Platform().LogicalDrives(), (1u << 2) | (1u << 3) | (1u << 4));
  // Setting logicalDrives replaces the computed mask.
  s.logicalDrives = 0x4;
  EXPECT_EQ(Platform().LogicalDrives(), 0x4u);

  // DiskFree counts drives from 1 for A:. So 3 is C: with the default free space, 4 is D: with
  // 12345, 5 is E: with no medium (-1), and 27 lies past Z:.
  EXPECT_EQ(Platform().DiskFree(3), s.defaultFreeSpace);
  EXPECT_EQ(Platform().DiskFree(4), 12345);
  EXPECT_EQ(Platform().DiskFree(5), -1);  // no medium
  EXPECT_EQ(Platform().DiskFree(27), -1);
  ASSERT_TRUE(Platform().SetCurrentFolder("D:\\"));
  EXPECT_EQ(Platform().DiskFree(0), 12345);  // 0: the current drive

  // While TCriticalErrorsOff lives the error mode is 1, and when it ends the previous 0x8000 is
  // back.
  platform_.SetErrorMode(0x8000);
  {
    TCriticalErrorsOff quiet;
    EXPECT_EQ(platform_.ErrorMode(), 1u);
  }
  EXPECT_EQ(platform_.ErrorMode(), 0x8000u);
}

TEST_F(HostPlatformTest, DriveWithoutMediumAsksForADiskUnlessCriticalErrorsAreOff) {
  std::filesystem::create_directories(root_ / "E" / "setup");
  std::filesystem::create_directories(root_ / "D");
  Put("E:\\setup\\setup.ini", "x");
  Put("D:\\setup.ini", "x");
  ASSERT_TRUE(Platform().SetCurrentFolder("E:\\setup"));  // a relative path lies on the current drive
  // With no medium in E:, each of the four queries on E: below fails and raises one critical-error
  // box. That includes the relative setup.ini, which resolves to E:\setup.
  platform_.Switches().noMedium.push_back('E');  // the disc was taken out

  EXPECT_FALSE(Platform().FileExists("E:\\setup\\setup.ini"));
  EXPECT_FALSE(Platform().FolderExists("e:\\setup"));
  EXPECT_TRUE(Platform().FindFiles("E:\\setup\\*.*").empty());
  EXPECT_FALSE(Platform().FileExists("setup.ini"));
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 4);
  {
    // With critical errors off the same query fails without a box, so the count stays at 4, and D:
    // never raises one.
    TCriticalErrorsOff quiet;
    EXPECT_FALSE(Platform().FileExists("E:\\setup\\setup.ini"));
    EXPECT_TRUE(Platform().FileExists("D:\\setup.ini"));
  }
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 4);
  EXPECT_TRUE(Platform().FileExists("D:\\setup.ini"));  // other drives are not concerned
  EXPECT_EQ(platform_.CriticalErrorBoxes(), 4);
}

TEST_F(HostPlatformTest, RightsVersionClockAndTexts) {
  // The group answers follow the administrator switch: 544 but not 547 while it is on, and 545
  // without 544 once it is off. An unreadable token throws EOSError.
  EXPECT_TRUE(Platform().TokenHasGroup(544));
  EXPECT_FALSE(Platform().TokenHasGroup(547));
  platform_.Switches().administrator = false;
  EXPECT_FALSE(Platform().TokenHasGroup(544));
  EXPECT_TRUE(Platform().TokenHasGroup(545));
  platform_.Switches().tokenReadable = false;
  EXPECT_THROW(Platform().TokenHasGroup(544), EOSError);

  EXPECT_EQ(Platform().Version().major, 6u);
  // Replacing the version switch changes what Version reports, here platformId 1.
  platform_.Switches().version = OsVersion{4, 10, 1};
  EXPECT_EQ(Platform().Version().platformId, 1u);

  const std::uint32_t start = Platform().TickCount();
  // The clock is simulated, so Sleep(100) advances TickCount by exactly 100.
  Platform().Sleep(100);
  EXPECT_EQ(Platform().TickCount() - start, 100u);

  // SameTextLocale ignores case but not length, and the two double-byte strings compare unequal.
  EXPECT_TRUE(Platform().SameTextLocale("Setup.EXE", "setup.exe"));
  EXPECT_FALSE(Platform().SameTextLocale("setup.exe", "setup.ex"));
  EXPECT_FALSE(Platform().SameTextLocale("\x82\x60", "\x82\x81"));  // full-width letters stay apart here

  // Each call returns a new braced GUID in uppercase hexadecimal.
  const std::string g1 = Platform().NewGuid(), g2 = Platform().NewGuid();
  const std::regex form(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
  EXPECT_TRUE(std::regex_match(g1, form)) << g1;
  EXPECT_NE(g1, g2);
}

TEST_F(HostPlatformTest, ShellLinksRoundTripAndAreListed) {
  // The link is saved in this special folder and then listed from it.
  const std::string desktop = Platform().SpecialFolderPath(16);
  ShellLinkData link;
  link.target = "C:\\Program Files\\Tool\\\x83\x63\x81\x5B\x83\x8B.exe";  // ツール.exe
  link.arguments = "-x \"a b\"";
  link.workingFolder = "C:\\Program Files\\Tool";
  link.description = "line 1\r\nline 2";
  link.iconPath = "C:\\Program Files\\Tool\\tool.ico";
  link.iconIndex = 2;
  link.showCommand = 3;
  const std::string path = desktop + "\\Tool.lnk";
  // Every field must come back unchanged, the multi-line description and the double-byte target
  // included.
  ASSERT_TRUE(Platform().CreateShellLink(path, link));

  ShellLinkData back;
  ASSERT_TRUE(Platform().ReadShellLink(path, back));
  EXPECT_EQ(back.target, link.target);
  EXPECT_EQ(back.arguments, link.arguments);
  EXPECT_EQ(back.workingFolder, link.workingFolder);
  EXPECT_EQ(back.description, link.description);
  EXPECT_EQ(back.iconPath, link.iconPath);
  EXPECT_EQ(back.iconIndex, 2);
  EXPECT_EQ(back.showCommand, 3);
  const auto listed = Platform().FindFiles(desktop + "\\*.lnk");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "Tool.lnk");

  // A link that cannot be saved is reported: its folder is missing, a read-only file or a folder
  // has its name. The file in the way keeps what it held.
  ASSERT_TRUE(Platform().CreateFolders("C:\\Kept\\Folder.lnk"));
  Put("C:\\Kept\\Tool.lnk", "mine");
  // The existing Tool.lnk is made read-only, so saving over it fails and its bytes stay "mine".
  platform_.Switches().readOnly = {"C:\\Kept\\Tool.lnk"};
  for (const char* refused : {"C:\\Missing\\Tool.lnk", "C:\\Kept\\Tool.lnk", "C:\\Kept\\Folder.lnk"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(Platform().CreateShellLink(refused, link));
    // Reading fails for each of these too: a file that does not exist, a file that holds no link,
    // and a folder.
    EXPECT_FALSE(Platform().ReadShellLink(refused, back));
  }
  EXPECT_FALSE(Platform().FileExists("C:\\Missing\\Tool.lnk"));
  EXPECT_EQ(ReadFile("C/Kept/Tool.lnk"), std::vector<std::uint8_t>({'m', 'i', 'n', 'e'}));

  // After removal the link can no longer be read. With shellLinksFail set, creating it fails and
  // leaves no file.
  EXPECT_TRUE(Platform().RemoveFile(path));
  EXPECT_FALSE(Platform().ReadShellLink(path, back));
  platform_.Switches().shellLinksFail = true;
  EXPECT_FALSE(Platform().CreateShellLink(path, link));
  EXPECT_FALSE(Platform().FileExists(path));
}

TEST_F(HostPlatformTest, ShellOpenAndQuestionsAreRecorded) {
  Put("C:\\App.exe", "MZ");
  // ShellOpen records every call, failed ones too, so the missing Gone.exe returns false yet is
  // the second recorded entry.
  EXPECT_TRUE(Platform().ShellOpen("C:\\App.exe", "-remote \"D:\\Setup.exe\"", "C:\\", 1));
  EXPECT_FALSE(Platform().ShellOpen("C:\\Gone.exe", "", "", 5));
  ASSERT_EQ(platform_.ShellOpens().size(), 2u);
  EXPECT_EQ(platform_.ShellOpens()[0].parameters, "-remote \"D:\\Setup.exe\"");
  EXPECT_EQ(platform_.ShellOpens()[0].folder, "C:\\");
  EXPECT_EQ(platform_.ShellOpens()[1].showCommand, 5);

  // AskYesNo takes the queued answers in order and throws logic_error once they run out. Every
  // question is recorded, the unanswered one included.
  platform_.QueueAnswers({true, false});
  EXPECT_TRUE(Platform().AskYesNo("Setup", "Build?"));
  EXPECT_FALSE(Platform().AskYesNo("Setup", "Again?"));
  EXPECT_THROW(Platform().AskYesNo("Setup", "Unexpected?"), std::logic_error);
  ASSERT_EQ(platform_.Questions().size(), 3u);
  EXPECT_EQ(platform_.Questions()[1].text, "Again?");
}

}  // namespace
