// Carries out arbitrary uninstall record text, as the uninstaller reads it from its pack, on a
// machine that exists only in memory: files and folders exist or not by a hash of their path, and
// the registry is the host's in-memory store. Whatever the lines, the undo must take exactly one
// step per line plus one, reach UndoDone once, keep the record as it was, and never touch anything
// but the removals it is made of.
//
// Input: one flag byte (bit 0: a rollback, which removes files to keep as well), the target root
// up to the first LF, then the record text.
#include <cstdlib>
#include <set>
#include <string>

#include "engine/UninstallRecord.h"
#include "engine/uInstallThread.h"
#include "fuzz/FuzzSupport.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/HostRegistry.h"

namespace {

std::uint32_t Hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

[[noreturn]] void Unexpected(const char* what) {
  std::fprintf(stderr, "the undo called %s\n", what);
  std::abort();
}

// Answers the questions of the undo and records its removals; any other call is a fault.
class TMemoryMachine final : public IPlatform {
 public:
  TMemoryMachine() {
    registry_.CreateKey(RegRoot::LocalMachine, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool");
    registry_.SetValue(RegRoot::LocalMachine, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool",
                       "DisplayName", HostRegValue::String("Tool"));
    registry_.CreateKey(RegRoot::CurrentUser, "\\Software\\Kit");
  }

  bool FileExists(const std::string& path) override { return !gone_.count(path) && (Hash(path) & 1); }
  bool FolderExists(const std::string& path) override { return !gone_.count(path) && (Hash(path) & 2); }
  bool RemoveFile(const std::string& path) override {
    if (!FileExists(path)) return false;
    gone_.insert(path);
    return true;
  }
  bool RemoveFolder(const std::string& path) override {
    if (!FolderExists(path) || !(Hash(path) & 4)) return false;  // bit 2: the folder is empty
    gone_.insert(path);
    return true;
  }
  std::unique_ptr<IRegistry> OpenRegistry(std::uint32_t access) override {
    return MakeHostRegistry(registry_, switches_, access);
  }
  std::uint32_t SetErrorMode(std::uint32_t mode) override { return mode; }
  bool SameTextLocale(const std::string& a, const std::string& b) override { return a == b; }

  std::unique_ptr<TStream> OpenFile(const std::string&, FileMode, FileShare) override { Unexpected("OpenFile"); }
  std::vector<FindEntry> FindFiles(const std::string&) override { Unexpected("FindFiles"); }
  bool CreateFolders(const std::string&) override { Unexpected("CreateFolders"); }
  std::string ExecutablePath() override { Unexpected("ExecutablePath"); }
  std::vector<std::string> CommandLineArguments() override { Unexpected("CommandLineArguments"); }
  std::string FullPath(const std::string&) override { Unexpected("FullPath"); }
  std::string CurrentFolder() override { Unexpected("CurrentFolder"); }
  bool SetCurrentFolder(const std::string&) override { Unexpected("SetCurrentFolder"); }
  std::string TempFolder() override { Unexpected("TempFolder"); }
  std::string TempFileName(const std::string&, const std::string&) override { Unexpected("TempFileName"); }
  std::string WindowsFolder() override { Unexpected("WindowsFolder"); }
  bool DelayDeleteFile(const std::string&) override { Unexpected("DelayDeleteFile"); }
  bool WriteProfileString(const std::string&, const std::string&, const std::string&, const std::string&) override {
    Unexpected("WriteProfileString");
  }
  int DriveType(const std::string&) override { Unexpected("DriveType"); }
  std::uint32_t LogicalDrives() override { Unexpected("LogicalDrives"); }
  std::int64_t DiskFree(int) override { Unexpected("DiskFree"); }
  std::uint32_t TickCount() override { Unexpected("TickCount"); }
  void Sleep(std::uint32_t) override { Unexpected("Sleep"); }
  OsVersion Version() override { Unexpected("Version"); }
  std::string NewGuid() override { Unexpected("NewGuid"); }
  bool TokenHasGroup(std::uint32_t) override { Unexpected("TokenHasGroup"); }
  std::string SpecialFolderPath(int) override { Unexpected("SpecialFolderPath"); }
  bool ShellOpen(const std::string&, const std::string&, const std::string&, int) override { Unexpected("ShellOpen"); }
  bool CreateShellLink(const std::string&, const ShellLinkData&) override { Unexpected("CreateShellLink"); }
  bool ReadShellLink(const std::string&, ShellLinkData&) override { Unexpected("ReadShellLink"); }
  bool AskYesNo(const std::string&, const std::string&) override { Unexpected("AskYesNo"); }

 private:
  std::set<std::string> gone_;
  HostRegistryStore registry_;
  HostSwitches switches_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputCursor in(data, size);
  const bool rollback = in.U8() & 1;
  std::string root;
  while (in.Left() > 0 && root.size() < 256) {
    const char c = static_cast<char>(in.U8());
    if (c == '\n') break;
    root.push_back(c);
  }
  const std::vector<std::string> lines = record::SplitRecord(in.Text(in.Left()));

  TMemoryMachine machine;
  IPlatform* previous = SetPlatform(&machine);
  {
    TInstall engine;
    int progress = 0, undone = 0;
    engine.OnProgress = [&](TInstall&) { ++progress; };
    engine.OnUndoDone = [&](TInstall&) { ++undone; };
    engine.StartUninstall(root, lines);
    if (rollback) engine.Rollback();
    FUZZ_CHECK(engine.UndoIndex == static_cast<std::int32_t>(lines.size()) - 1);

    const int limit = static_cast<int>(lines.size()) + 1;
    int steps = 0;
    while (engine.State == TInstall::Undoing) {
      FUZZ_CHECK(steps < limit);
      const std::int32_t index = engine.UndoIndex;
      const std::string shown = engine.DisplayName;
      engine.Tick();
      ++steps;
      FUZZ_CHECK(!engine.Busy);
      if (index >= 0) {
        FUZZ_CHECK(engine.UndoIndex == index - 1);
        // A line of an unknown kind, or one too short for its kind, leaves the shown name.
        const record::Line line = record::ParseRecordLine(lines[static_cast<std::size_t>(index)]);
        const std::size_t needed = line.kind == record::Kind::Reg ? 3 : 2;
        if (line.kind == record::Kind::Other || line.fields.size() < needed) FUZZ_CHECK(engine.DisplayName == shown);
      } else {
        FUZZ_CHECK(engine.UndoIndex == -1);
      }
    }
    FUZZ_CHECK(engine.State == TInstall::UndoDone);
    FUZZ_CHECK(undone == 1);
    FUZZ_CHECK(progress == steps);
    FUZZ_CHECK(engine.RecordLines == lines);
    FUZZ_CHECK(engine.CurrentTarget.empty());
  }
  SetPlatform(previous);
  return 0;
}
