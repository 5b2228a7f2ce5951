// Carries out arbitrary uninstall record text, as the uninstaller reads it from its pack, on a
// machine that exists only in memory: files and folders exist or not by a hash of their path (as
// do links and junctions), and the registry is the host's in-memory store. Whatever the lines, the
// undo must take exactly one step per line plus one, reach UndoDone once, keep the record as it
// was, never touch anything but the removals it is made of, and touch nothing outside the product:
// every file removed or scheduled for removal lies inside the product folder (resolved as Windows
// would resolve the path, with no link or junction on the way) or is a shortcut inside a shell
// folder; the folders removed are those, or the product folder chain above the product folder;
// every registry key but the product's own stays with its values.
//
// Input: one flag byte (bit 0: a rollback, which removes files to keep as well; bit 1: the record
// text holds two records, a new one and, after a line "--", the earlier one that a reinstall merges
// in, and the merge is what is undone), the target root up to the first LF, then the record text.
// Carried lines get no guard of their own: the undo's guards must hold for them as for any line.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "engine/MoveJournal.h"
#include "engine/UninstallRecord.h"
#include "engine/Install.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MergeChecks.h"
#include "platform/host/HostInternal.h"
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
    for (const auto& [root, key] : OtherKeys()) {
      registry_.CreateKey(root, key);
      registry_.SetValue(root, key, "V", HostRegValue::String("v"));
    }
  }

  // Keys that are not the product's: they and their values must outlive any record.
  static std::vector<std::pair<RegRoot, std::string>> OtherKeys() {
    return {{RegRoot::LocalMachine, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ToolOther"},
            {RegRoot::LocalMachine, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
            {RegRoot::CurrentUser, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool"},
            {RegRoot::CurrentUser, "\\Software\\Kit"},
            {RegRoot::Users, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool"}};
  }

  bool FileExists(const std::string& path) override { return !gone_.count(path) && (Hash(path) & 1); }
  bool FolderExists(const std::string& path) override { return !gone_.count(path) && (Hash(path) & 2); }
  // Bit 3: the entry is a link or junction.
  std::uint32_t Attributes(const std::string& path) override {
    if (!FileExists(path) && !FolderExists(path)) return attr::Invalid;
    return (FolderExists(path) ? attr::Directory : attr::Archive) | ((Hash(path) & 8) ? attr::ReparsePoint : 0);
  }
  bool RemoveFile(const std::string& path) override {
    if (!FileExists(path)) return false;
    removedFiles_.push_back(path);
    if (Hash(path) & 16) return false;  // bit 4: in use
    gone_.insert(path);
    return true;
  }
  bool RemoveFolder(const std::string& path) override {
    if (!FolderExists(path)) return false;
    removedFolders_.push_back(path);
    if (!(Hash(path) & 4)) return false;  // bit 2: the folder is empty
    gone_.insert(path);
    return true;
  }
  // The entry as the removal opens it: a link (bit 3) or one of the other kind is left alone.
  RemoveOutcome RemoveEntry(const std::string& path, bool folder) override {
    const bool file = FileExists(path), dir = FolderExists(path);
    if (!file && !dir) return RemoveOutcome::Missing;
    if ((Hash(path) & 8) || (folder ? !dir : !file)) return RemoveOutcome::NotPlain;
    return (folder ? RemoveFolder(path) : RemoveFile(path)) ? RemoveOutcome::Removed : RemoveOutcome::Refused;
  }
  bool DelayDeleteFile(const std::string& path) override {
    scheduled_.push_back(path);
    return true;
  }
  bool ReplaceAtRestart(const std::string&, const std::string&) override { return false; }
  bool CancelAtRestart(const std::string&) override { return false; }
  std::unique_ptr<IFilesInUse> WatchFilesInUse(const std::vector<std::string>&) override { return nullptr; }
  // The shell folders shortcuts are made in.
  std::string SpecialFolderPath(int csidl) override {
    switch (csidl) {
      case 2: return "C:\\Menu";
      case 7: return "C:\\Menu\\Startup";
      case 16: return "C:\\Desk";
      case 23: return "C:\\AllMenu";
      case 24: return "C:\\AllMenu\\Startup";
      case 25: return "C:\\AllDesk";
    }
    Unexpected("SpecialFolderPath of another folder");
  }

  // What the undo asked to remove (whether or not it could) and to schedule, in order.
  const std::vector<std::string>& RemovedFiles() const { return removedFiles_; }
  const std::vector<std::string>& RemovedFolders() const { return removedFolders_; }
  const std::vector<std::string>& Scheduled() const { return scheduled_; }
  HostRegistryStore& Registry() { return registry_; }
  std::unique_ptr<IRegistry> OpenRegistry(std::uint32_t access) override {
    return MakeHostRegistry(registry_, switches_, access);
  }
  std::uint32_t SetErrorMode(std::uint32_t mode) override { return mode; }
  bool SameTextLocale(const std::string& a, const std::string& b) override { return a == b; }

  // The one file a removal reads is the journal an interrupted installation may have left; this
  // machine's holds no moves (the journal's own parser has its fuzz target).
  std::unique_ptr<TStream> OpenFile(const std::string& path, FileMode mode, FileShare) override {
    if (mode != FileMode::OpenRead || NamePart(path) != movejournal::kFileName) Unexpected("OpenFile");
    return std::make_unique<TMemoryStream>();
  }
  // The one listing a removal asks for is of the journals an interrupted installation may have left.
  std::vector<FindEntry> FindFiles(const std::string& pattern) override {
    if (NamePart(pattern) != movejournal::kFilePattern) Unexpected("FindFiles");
    const std::string journal = FolderPart(pattern) + movejournal::kFileName;
    if (!FileExists(journal)) return {};
    return {FindEntry{movejournal::kFileName, NameSource::Native, Attributes(journal), 0}};
  }
  // A folder is held when it is there and no link itself; the acts inside it are the plain ones,
  // since this machine has no handles to resolve (the checks below hold them to the product).
  class THeld final : public IHeldFolder {};
  std::unique_ptr<IHeldFolder> HoldFolder(const std::string& path) override {
    const std::uint32_t a = Attributes(WithoutTrailingBackslash(path));
    if (a == attr::Invalid || !(a & attr::Directory) || (a & attr::ReparsePoint)) return nullptr;
    return std::make_unique<THeld>();
  }
  RemoveOutcome RemoveEntryInside(const IHeldFolder&, const std::string& path, bool folder) override {
    return RemoveEntry(path, folder);
  }
  bool RenameInside(const IHeldFolder&, const std::string&, const std::string&) override { Unexpected("RenameInside"); }
  std::unique_ptr<TStream> CreateFileInside(const IHeldFolder&, const std::string&, FileShare) override {
    Unexpected("CreateFileInside");
  }
  std::unique_ptr<TStream> OpenPlainFileInside(const IHeldFolder&, const std::string&) override {
    Unexpected("OpenPlainFileInside");
  }
  TEntryFacts EntryFacts(const std::string&) override { Unexpected("EntryFacts"); }
  bool CreateFolders(const std::string&) override { Unexpected("CreateFolders"); }
  std::string ExecutablePath() override { Unexpected("ExecutablePath"); }
  std::vector<std::string> CommandLineArguments() override { Unexpected("CommandLineArguments"); }
  std::string FullPath(const std::string&) override { Unexpected("FullPath"); }
  std::string CurrentFolder() override { Unexpected("CurrentFolder"); }
  bool SetCurrentFolder(const std::string&) override { Unexpected("SetCurrentFolder"); }
  std::string TempFolder() override { Unexpected("TempFolder"); }
  std::string TempFileName(const std::string&, const std::string&) override { Unexpected("TempFileName"); }
  std::string WindowsFolder() override { Unexpected("WindowsFolder"); }
  bool RenameFile(const std::string&, const std::string&) override { Unexpected("RenameFile"); }
  bool RenameReplacing(const std::string&, const std::string&) override { Unexpected("RenameReplacing"); }
  std::string CreatePrivateFolder(const std::string&, const std::string&) override {
    Unexpected("CreatePrivateFolder");
  }
  // The guards judge names on the system's form too: the host's code page 932 conversion.
  bool ToUtf16(const std::string& text, std::u16string& wide) override { return hostfs::ToUtf16(text, wide); }
  bool WriteProfileString(const std::string&, const std::string&, const std::string&, const std::string&) override {
    Unexpected("WriteProfileString");
  }
  int DriveType(const std::string&) override { Unexpected("DriveType"); }
  std::uint32_t LogicalDrives() override { Unexpected("LogicalDrives"); }
  std::int64_t DiskFree(int) override { Unexpected("DiskFree"); }
  // The engine reads the clock around its steps; Tick takes one step whatever it says.
  std::uint32_t TickCount() override { return 0; }
  TLocalTime LocalNow() override { return {}; }
  void Sleep(std::uint32_t) override { Unexpected("Sleep"); }
  OsVersion Version() override { Unexpected("Version"); }
  std::string NewGuid() override { Unexpected("NewGuid"); }
  std::unique_ptr<INamedLock> HoldNamedLock(const std::string&, std::string*) override { Unexpected("HoldNamedLock"); }
  std::unique_ptr<INamedSignal> OpenNamedSignal(const std::string&) override { Unexpected("OpenNamedSignal"); }
  std::uint32_t ProcessId() override { Unexpected("ProcessId"); }
  bool WaitForProcessEnd(std::uint32_t, std::uint32_t) override { Unexpected("WaitForProcessEnd"); }
  void RandomBytes(void*, std::size_t) override { Unexpected("RandomBytes"); }
  bool TokenHasGroup(std::uint32_t) override { Unexpected("TokenHasGroup"); }
  std::unique_ptr<INamedSignal> CreateNamedSignal(const std::string&) override { Unexpected("CreateNamedSignal"); }
  std::string CommandLine() override { Unexpected("CommandLine"); }
  bool ShellOpen(const std::string&, const std::string&, const std::string&, int) override { Unexpected("ShellOpen"); }
  std::optional<int> StartAndWait(const std::string&, const std::string&, const std::string&) override {
    Unexpected("StartAndWait");
  }
  TStartedWait StartAndWaitOrSignal(const std::string&, const std::string&, const std::string&, INamedSignal&) override {
    Unexpected("StartAndWaitOrSignal");
  }
  bool CreateShellLink(const std::string&, const ShellLinkData&) override { Unexpected("CreateShellLink"); }
  bool ReadShellLink(const std::string&, ShellLinkData&) override { Unexpected("ReadShellLink"); }
  bool AskYesNo(const std::string&, const std::string&) override { Unexpected("AskYesNo"); }

 private:
  std::set<std::string> gone_;
  std::vector<std::string> removedFiles_, removedFolders_, scheduled_;
  HostRegistryStore registry_;
  HostSwitches switches_;
};

// A path as Windows resolves it: levels cut at "\\" and "/" on Shift-JIS character boundaries,
// "." levels dropped, trailing dots and blanks trimmed from each level, ".." climbing one level.
// Folded to lower case. Whatever stands before the first separator (the drive) is the first level.
std::vector<std::string> Resolve(const std::string& path) {
  std::vector<std::string> raw(1);
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t len = CharLengthAt(path, i);
    if (len == 1 && (path[i] == '\\' || path[i] == '/')) raw.emplace_back();
    else raw.back().append(path, i, len);
    i += len;
  }
  std::vector<std::string> levels;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::string level = raw[i];
    while (!level.empty() && (level.back() == '.' || level.back() == ' ')) level.pop_back();
    if (i > 0 && level.empty()) continue;
    if (level == "..") {
      if (levels.size() > 1) levels.pop_back();
      continue;
    }
    levels.push_back(FoldCase(level));
  }
  return levels;
}

// True when path lies below folder as Windows resolves both (or is folder itself, when orEqual),
// with no ":" (a drive or a stream) in the levels below folder: ":" is never a trail byte, so
// Windows sees it even right after a lead byte.
bool Below(const std::string& path, const std::string& folder, bool orEqual) {
  const std::vector<std::string> p = Resolve(path), f = Resolve(folder);
  if (p.size() < f.size() + (orEqual ? 0 : 1) || !std::equal(f.begin(), f.end(), p.begin())) return false;
  for (std::size_t i = f.size(); i < p.size(); ++i) {
    if (p[i].find(':') != std::string::npos) return false;
  }
  return true;
}

// No level from folder down to path (path included) is a link in the machine, stopping at the
// first level that does not exist.
bool NoLinkOnTheWay(TMemoryMachine& machine, const std::string& folder, const std::string& path) {
  std::string prefix = folder;
  for (const std::string& level : PathLevels(path.substr(folder.size()))) {
    if (level.empty()) continue;
    prefix += level;
    const std::uint32_t a = machine.Attributes(prefix);
    if (a == attr::Invalid) return true;
    if (a & attr::ReparsePoint) return false;
    prefix += "\\";
  }
  return true;
}

bool InsideProduct(TMemoryMachine& machine, const std::string& root, const std::string& path) {
  // A path that resolves to the product folder itself names the folder, which is the product's.
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && Below(path, root, true) &&
         NoLinkOnTheWay(machine, root, path);
}

bool AShortcutOrMenuFolder(TMemoryMachine& machine, const std::string& path, bool folder) {
  for (const int csidl : {2, 23, 16, 25, 7, 24}) {
    const std::string base = machine.SpecialFolderPath(csidl) + "\\";
    if (folder && csidl != 2 && csidl != 23) continue;
    if (!folder && FoldCase(path.substr(path.size() >= 4 ? path.size() - 4 : 0)) != ".lnk") continue;
    if (FoldCase(path.substr(0, base.size())) == FoldCase(base) && Below(path, base, false) &&
        NoLinkOnTheWay(machine, path.substr(0, base.size()), path)) {
      return true;
    }
  }
  return false;
}

// The product folder chain: the root itself and the folders above it (the "sub" line's levels).
bool OnTheProductChain(const std::string& root, const std::string& folder) {
  const std::string r = WithTrailingBackslash(folder);
  return root.size() >= r.size() && root.compare(0, r.size(), r) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputCursor in(data, size);
  const std::uint8_t flags = in.U8();
  const bool rollback = flags & 1;
  std::string root;
  while (in.Left() > 0 && root.size() < 256) {
    const char c = static_cast<char>(in.U8());
    if (c == '\n') break;
    root.push_back(c);
  }
  // The uninstaller's root is the folder of UnInstall.exe: a full path ending with "\".
  if (DrivePart(root).empty()) root = "C:\\" + root;
  root = WithTrailingBackslash(root);
  if (!EndsWithBackslash(root)) root += "\\";  // a lead byte took the backslash as its trail byte
  std::vector<std::string> lines = record::SplitRecord(in.Text(in.Left()));
  if (flags & 2) {
    const auto cut = std::find(lines.begin(), lines.end(), std::string("--"));
    const std::vector<std::string> newLines(lines.begin(), cut);
    const std::vector<std::string> earlier(cut == lines.end() ? cut : cut + 1, lines.end());
    // Every line carried: the undo's guards must hold whatever the merge lets through.
    const record::CarryFilter all = [](const record::Line&) { return true; };
    lines = record::MergeEarlierRecord(newLines, earlier, all);
    CheckMerge(newLines, earlier, lines, all);
  }

  TMemoryMachine machine;
  IPlatform* previous = SetPlatform(&machine);
  {
    TInstall engine;
    int progress = 0, undone = 0;
    engine.OnProgress = [&](TInstall&) { ++progress; };
    engine.OnUndoDone = [&](TInstall&) { ++undone; };
    engine.StartUninstall(root, lines, "Tool");
    if (engine.State() == TInstall::Failed) {
      // Refused as it began (a link from the drive down to the product folder): nothing is touched,
      // not even by a rollback.
      FUZZ_CHECK(engine.Failure().kind == TFailureKind::LinkOnTheWay || engine.Failure().kind == TFailureKind::TargetUnwritable);
      if (rollback) engine.Rollback();
      FUZZ_CHECK(engine.State() == TInstall::Failed);
      FUZZ_CHECK(machine.RemovedFiles().empty() && machine.RemovedFolders().empty() && machine.Scheduled().empty());
      SetPlatform(previous);
      return 0;
    }
    if (rollback) engine.Rollback();
    FUZZ_CHECK(engine.UndoIndex() == static_cast<std::int32_t>(lines.size()) - 1);

    const int limit = static_cast<int>(lines.size()) + 1;
    int steps = 0;
    while (engine.State() == TInstall::Undoing) {
      FUZZ_CHECK(steps < limit);
      const std::int32_t index = engine.UndoIndex();
      const std::string shown = engine.DisplayName();
      engine.Tick();
      ++steps;
      FUZZ_CHECK(!engine.Busy());
      if (index >= 0) {
        FUZZ_CHECK(engine.UndoIndex() == index - 1);
        // A line of an unknown kind, or one too short for its kind, leaves the shown name.
        const record::Line line = record::ParseRecordLine(lines[static_cast<std::size_t>(index)]);
        const std::size_t needed = line.kind == record::Kind::Reg ? 3 : 2;
        if (line.kind == record::Kind::Other || line.fields.size() < needed) FUZZ_CHECK(engine.DisplayName() == shown);
      } else {
        FUZZ_CHECK(engine.UndoIndex() == -1);
      }
    }
    FUZZ_CHECK(engine.State() == TInstall::UndoDone);
    FUZZ_CHECK(undone == 1);
    FUZZ_CHECK(progress == steps);
    FUZZ_CHECK(engine.RecordLines() == lines);

    // Nothing outside the product was touched.
    for (const std::string& path : machine.RemovedFiles()) {
      FUZZ_CHECK(InsideProduct(machine, root, path) || AShortcutOrMenuFolder(machine, path, false));
    }
    for (const std::string& path : machine.RemovedFolders()) {
      FUZZ_CHECK(InsideProduct(machine, root, path) || AShortcutOrMenuFolder(machine, path, true) ||
                 OnTheProductChain(root, path));
    }
    for (const std::string& path : machine.Scheduled()) {
      FUZZ_CHECK(InsideProduct(machine, root, path) || OnTheProductChain(root, path));
    }
    for (const auto& [key, name] : TMemoryMachine::OtherKeys()) {
      FUZZ_CHECK(machine.Registry().Value(key, name, "V").has_value());
    }
  }
  SetPlatform(previous);
  return 0;
}
