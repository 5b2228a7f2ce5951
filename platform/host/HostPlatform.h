// Linux stand-in for the platform. Windows paths are mapped onto the host file system:
// backslashes become slashes (on Shift-JIS character boundaries), a drive path "X:\..." maps to
// <sandbox>/X/... when a sandbox folder is set (and is refused without one), and other paths are
// taken relative to the current folder (the process's own until SetCurrentFolder names another).
// The Windows sharing rules are kept between the streams this process opens, so that tests see the
// same refusals as on Windows.
//
// What the host has no counterpart for lives in memory: the registry (HostRegistryStore), shell
// links (an empty .lnk file on disk, so that listings see it, with the link's fields kept here),
// the clock, the answers of the Yes/No box. HostSwitches sets the machine's rights, drives and
// faults; the test API below reads back what the program asked the system to do.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/host/HostRegistry.h"

// The machine the host platform pretends to be. Drive letters are upper-case keys; paths are
// Windows paths, matched after mapping (so case and "\" versus "/" follow the host file system),
// and a path ending with "\" stands for everything below it.
struct HostSwitches {
  // --- Rights ----------------------------------------------------------------------------------
  bool administrator = true;  // the token lists the Administrators group (544)
  bool tokenReadable = true;  // false: TokenHasGroup throws EOSError as when the token is closed

  // --- Registry --------------------------------------------------------------------------------
  bool registryAvailable = true;    // false: OpenRegistry answers null
  bool registryWritesFail = false;  // every Write* throws ERegistryError
  // Writes of values with these names (case ignored) throw ERegistryError, as for one value the
  // system refuses among others it takes.
  std::vector<std::string> registryWriteDenied;
  // Keys at or below these cannot be created (existing ones still open), as for a user without
  // the rights to the machine's uninstall key.
  std::vector<HostRegKeyPath> registryCreateDenied;

  // --- Drives ----------------------------------------------------------------------------------
  // Drive type by letter; a letter not named is Fixed when its sandbox folder exists, otherwise
  // NoRootDir.
  std::map<char, int> driveTypes;
  // Free bytes by letter (-1: the query fails); a letter not named has defaultFreeSpace when its
  // sandbox folder exists and fails otherwise.
  std::map<char, std::int64_t> freeSpace;
  std::int64_t defaultFreeSpace = std::int64_t{64} << 30;
  // The logical drive mask; unset: the letters whose sandbox folder exists or whose drive type is
  // set to one above NoRootDir.
  std::optional<std::uint32_t> logicalDrives;
  // Drives without a medium (an empty disc or floppy drive), as upper-case letters: nothing on
  // them exists, and each look at them while the error mode lacks SEM_FAILCRITICALERRORS is the
  // system's box asking for a disk, which the host only counts (CriticalErrorBoxes).
  std::string noMedium;

  // --- Files -----------------------------------------------------------------------------------
  // A full disk: writes to these files stop with EFileError once the file would grow past the
  // given number of bytes (what fits is written first).
  std::map<std::string, std::int64_t> writeLimits;
  // RemoveFile and RemoveFolder refuse these, as for a protected or locked file.
  std::vector<std::string> undeletable;
  // Existing files here carry the read-only attribute: listings report it, and they can be
  // neither opened for writing, created anew nor deleted (the host itself would let root write).
  // New files may still be created beside them, as Windows ignores the attribute on folders.
  std::vector<std::string> readOnly;
  // Programs that are running from these files: as on Windows, such a file can be renamed (the
  // entry follows it to its new name) but neither deleted nor opened for writing.
  std::vector<std::string> runningImages;

  // Applications holding files open, as the Restart Manager would name them (their files are
  // usually also runningImages). Closing one takes its path off runningImages.
  struct FileHolder {
    std::string path;
    TFileHolder holder;
    bool refusesToClose = false;
  };
  std::vector<FileHolder> fileHolders;
  bool restartManager = true;  // false: WatchFilesInUse answers null, as before Vista
  bool holdersUnknown = false;  // the session cannot list the applications

  // --- Shell and system ------------------------------------------------------------------------
  bool shellLinksFail = false;  // CreateShellLink cannot create the link object
  OsVersion version{6, 1, 2};
};

struct HostShellOpen {
  std::string file;
  std::string parameters;
  std::string folder;
  int showCommand = 0;
};

struct HostQuestion {
  std::string title;
  std::string text;
};

class HostPlatform final : public IPlatform {
 public:
  explicit HostPlatform(std::string sandboxRoot = std::string());
  ~HostPlatform() override;
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  // --- Files and folders (HostFiles.cpp) -------------------------------------------------------
  std::unique_ptr<TStream> OpenFile(const std::string& path, FileMode mode, FileShare share) override;
  std::vector<FindEntry> FindFiles(const std::string& pattern) override;
  bool FileExists(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  bool CreateFolders(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  // Also moves a folder (never over an existing name), as the system does, unless the folder or
  // one below it is held (HoldFolder).
  bool RenameFile(const std::string& from, const std::string& to) override;
  // HostEntries.cpp: the parent folder is opened once, and the entry is looked at (lstat) and
  // removed (unlinkat) relative to it, so that neither follows a link at the name. POSIX has no
  // deletion through the entry's own handle: the look and the removal stay two calls, but the
  // removal never reaches through a link, whatever took the name in between.
  RemoveOutcome RemoveEntry(const std::string& path, bool folder) override;
  bool RenameReplacing(const std::string& from, const std::string& to) override;
  // A held folder, and every folder above it, refuses to be renamed or removed until the object
  // is gone (the object must not outlive the platform).
  std::unique_ptr<IHeldFolder> HoldFolder(const std::string& path) override;
  // The acts inside a held folder: the folder of the entry is opened once (following what the
  // system would follow), found through that descriptor (its /proc/self/fd path, as Windows gives
  // a handle's final path) to lie below the held folder, and the entry looked at, renamed, removed
  // or created relative to that descriptor.
  RemoveOutcome RemoveEntryInside(const IHeldFolder& held, const std::string& path, bool folder) override;
  bool RenameInside(const IHeldFolder& held, const std::string& from, const std::string& to) override;
  std::unique_ptr<TStream> CreateFileInside(const IHeldFolder& held, const std::string& path, FileShare share) override;
  std::unique_ptr<TStream> OpenPlainFileInside(const IHeldFolder& held, const std::string& path) override;
  TEntryFacts EntryFacts(const std::string& path) override;
  // Runs at the start of each RemoveEntry (and RemoveEntryInside) with its path: another process
  // changing the entry, or a folder on its way, between a caller's check and the removal.
  std::function<void(const std::string&)> beforeRemoveEntry;
  // The same for RenameInside (with the old name) and CreateFileInside.
  std::function<void(const std::string&)> beforeRenameInside;
  std::function<void(const std::string&)> beforeCreateInside;
  // Off: the acts inside a held folder skip the look through the descriptor, as a platform
  // without it would (for showing what the look is worth).
  bool checkInsideHeld = true;
  std::uint32_t Attributes(const std::string& path) override;
  std::string CreatePrivateFolder(const std::string& parent, const std::string& prefix) override;
  bool ToUtf16(const std::string& text, std::u16string& wide) override;
  std::string TerminalText(const std::string& text, bool path) override;
  std::string ExecutablePath() override;
  std::vector<std::string> CommandLineArguments() override { return arguments_; }
  std::string FullPath(const std::string& path) override;
  std::string CurrentFolder() override;
  bool SetCurrentFolder(const std::string& path) override;
  std::string TempFolder() override;
  std::string TempFileName(const std::string& folder, const std::string& prefix) override;
  std::string WindowsFolder() override;
  bool DelayDeleteFile(const std::string& path) override;
  bool ReplaceAtRestart(const std::string& from, const std::string& to) override;
  bool CancelAtRestart(const std::string& from) override;
  std::unique_ptr<IFilesInUse> WatchFilesInUse(const std::vector<std::string>& files) override;
  bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value) override;

  // --- Drives and system (HostSystem.cpp) ------------------------------------------------------
  int DriveType(const std::string& root) override;
  std::uint32_t LogicalDrives() override;
  std::int64_t DiskFree(int driveNumber) override;
  std::uint32_t SetErrorMode(std::uint32_t mode) override;
  std::uint32_t TickCount() override;
  // The host's own clock, unless a test has set one.
  TLocalTime LocalNow() override;
  void SetLocalNow(const TLocalTime& now) { localNow_ = now; hasLocalNow_ = true; }
  void Sleep(std::uint32_t milliseconds) override;
  OsVersion Version() override;
  bool SameTextLocale(const std::string& a, const std::string& b) override;
  std::string NewGuid() override;
  // Locks are known to this process only: a test holds one to stand for another process. They
  // stand for the global namespace: where is set to "Global\\".
  std::unique_ptr<INamedLock> HoldNamedLock(const std::string& name, std::string* where) override;
  // Signals are known to this platform object and exist while a signal object of theirs lives: a
  // test makes one to stand for another process's (made first, or made by the started process
  // that a copy opens). RaisedSignals names those raised, in order.
  std::unique_ptr<INamedSignal> OpenNamedSignal(const std::string& name) override;
  const std::vector<std::string>& RaisedSignals() const { return raisedSignals_; }
  std::uint32_t ProcessId() override { return 4242; }
  // Records the id waited for and answers that it has ended.
  bool WaitForProcessEnd(std::uint32_t processId, std::uint32_t timeoutMs) override;
  const std::vector<std::uint32_t>& ProcessesWaitedFor() const { return processesWaitedFor_; }
  void RandomBytes(void* buffer, std::size_t count) override;
  // The real environment's bytes as they stand.
  std::optional<std::string> EnvironmentValue(const std::string& name) override;
  bool TokenHasGroup(std::uint32_t groupRid) override;
  std::unique_ptr<IRegistry> OpenRegistry(std::uint32_t access) override;
  std::unique_ptr<INamedSignal> CreateNamedSignal(const std::string& name) override;
  std::string CommandLine() override { return commandLine_; }

  // --- Shell (HostShell.cpp) -------------------------------------------------------------------
  std::string SpecialFolderPath(int csidl) override;
  // Recorded among the ShellOpens (shown normally); answers StartedExitCode when the file exists
  // (after startedRun, see below).
  std::optional<int> StartAndWait(const std::string& file, const std::string& parameters, const std::string& folder) override;
  void SetStartedExitCode(int code) { startedExitCode_ = code; }
  // Recorded among the ShellOpens; when the file exists, the program "raises the signal" first
  // if SetStartedSignals(true), else ends with StartedExitCode. startedRun, when set, runs as the
  // program (writing what the real one would) before the answer.
  TStartedWait StartAndWaitOrSignal(const std::string& file, const std::string& parameters, const std::string& folder,
                                    INamedSignal& signal) override;
  void SetStartedSignals(bool signals) { startedSignals_ = signals; }
  std::function<void()> startedRun;
  // Runs startedRun when the file exists (a started program).
  bool ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
                 int showCommand) override;
  bool CreateShellLink(const std::string& linkPath, const ShellLinkData& link) override;
  bool ReadShellLink(const std::string& linkPath, ShellLinkData& link) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;

  // --- Set-up ----------------------------------------------------------------------------------
  // Drive paths map below this host folder from now on.
  void SetSandbox(std::string sandboxRoot) { sandbox_ = std::move(sandboxRoot); }
  HostSwitches& Switches() { return switches_; }
  // FindFiles and Attributes report these attributes for the entry at path instead of the ones
  // derived from the host file (Linux has no normal, temporary or hidden attribute; a folder given
  // attr::ReparsePoint stands for a junction).
  void SetAttributes(const std::string& path, std::uint32_t attributes);
  // Special folders by CSIDL. The defaults are the layout of a Windows 7 machine on drive C: for
  // the user "User"; an empty path makes the folder one without a file-system path.
  void SetSpecialFolder(int csidl, std::string path) { specialFolders_[csidl] = std::move(path); }
  void SetTempFolder(std::string folder) { tempFolder_ = std::move(folder); }  // ends with "\"
  void SetWindowsFolder(std::string folder) { windowsFolder_ = std::move(folder); }
  // What ExecutablePath answers (by default the host's own executable).
  void SetExecutablePath(std::string path) { executablePath_ = std::move(path); }
  // What CommandLineArguments answers (argument 0 included); CommandLine then answers them joined
  // by blanks, each one that is empty or holds a blank or tab in double quotes.
  void SetCommandLineArguments(std::vector<std::string> args);
  // What CommandLine answers; CommandLineArguments then answers it as the system splits it: a
  // quote starts or ends a stretch where blanks do not separate; 2n backslashes before a quote are
  // n and the quote counts, 2n+1 are n and a literal quote; other backslashes are themselves.
  void SetCommandLine(std::string text);
  void SetTickCount(std::uint32_t ticks) { ticks_ = ticks; }
  // Each reading of TickCount moves the clock on by this many ms afterwards (0 by default: the
  // clock stands still unless set or slept on), so that work bounded by time can be followed.
  void SetTickAdvance(std::uint32_t ms) { tickAdvance_ = ms; }
  // The next answers of AskYesNo, in order; a question without a queued answer throws
  // std::logic_error, so that a test never passes on a question it did not expect.
  void QueueAnswers(std::initializer_list<bool> answers) { answers_.insert(answers_.end(), answers); }

  // --- What the program did --------------------------------------------------------------------
  HostRegistryStore& RegistryStore() { return registry_; }
  // Every ShellOpen, in order (it answers true when the file or folder exists in the sandbox).
  const std::vector<HostShellOpen>& ShellOpens() const { return shellOpens_; }
  const std::vector<HostQuestion>& Questions() const { return questions_; }
  // Paths recorded by DelayDeleteFile, in order.
  const std::vector<std::string>& DelayedDeletes() const { return delayedDeletes_; }
  // Pairs recorded by ReplaceAtRestart (from, to), in order.
  const std::vector<std::pair<std::string, std::string>>& DelayedReplaces() const { return delayedReplaces_; }
  // What the system's restart would do: every delayed replacement, then every delayed deletion,
  // in the order recorded; the records are cleared.
  void CarryOutRestart();
  // The applications closed through a Restart Manager session, and those started again.
  const std::vector<std::string>& ClosedApplications() const { return closedApplications_; }
  const std::vector<std::string>& RestartedApplications() const { return restartedApplications_; }
  // Folders made by CreatePrivateFolder, in order (their host folders have mode 0700).
  const std::vector<std::string>& PrivateFolders() const { return privateFolders_; }
  std::uint32_t ErrorMode() const { return errorMode_; }
  // How many times the system would have asked for a disk in a drive without a medium.
  int CriticalErrorBoxes() const { return criticalErrorBoxes_; }
  std::size_t PendingAnswers() const { return answers_.size(); }

  // The host path that a Windows path maps to; empty when it cannot be mapped.
  std::string MapPath(const std::string& path) const;

 private:
  // True when the mapped path is one of the paths (or below one ending with "\").
  bool Listed(const std::string& path, const std::vector<std::string>& paths) const;
  std::int64_t WriteLimit(const std::string& path) const;
  bool DriveFolderExists(char letter) const;
  // True when path lies on a drive of HostSwitches::noMedium; counts the box the system shows
  // for it unless critical errors are off.
  bool LacksMedium(const std::string& path);
  // True when a held folder is the host folder or lies below it.
  bool HoldsFolderAtOrBelow(const std::string& hostFolder) const;
  std::unique_ptr<TStream> OpenFileAt(const std::string& path, FileMode mode, FileShare share, int dirFd,
                                      const std::string& hostName);
  RemoveOutcome RemoveChecked(const std::string& path, bool folder, const IHeldFolder* held);
  friend class HostHeldFolder;

  std::string sandbox_;
  HostSwitches switches_;
  std::map<std::string, std::uint32_t> attributeOverrides_;  // by host path
  std::string currentFolder_;                                // empty: the process's own
  std::map<int, std::string> specialFolders_;
  std::string tempFolder_ = "C:\\Temp\\";
  std::string windowsFolder_ = "C:\\Windows";
  std::string executablePath_;
  std::vector<std::string> arguments_;
  std::string commandLine_;
  std::map<std::string, int> signalHandles_;  // the signals that exist, with their open objects
  std::uint32_t tempCounter_ = 0;
  std::uint32_t ticks_ = 1000000;
  std::uint32_t tickAdvance_ = 0;
  std::uint32_t errorMode_ = 0;
  int criticalErrorBoxes_ = 0;
  HostRegistryStore registry_;
  std::map<std::string, ShellLinkData> links_;  // by host path of the link file
  std::vector<HostShellOpen> shellOpens_;
  std::deque<bool> answers_;
  std::vector<HostQuestion> questions_;
  std::vector<std::string> delayedDeletes_;
  std::vector<std::pair<std::string, std::string>> delayedReplaces_;
  std::vector<std::string> closedApplications_;
  std::vector<std::string> restartedApplications_;
  friend class HostFilesInUse;
  std::vector<std::string> privateFolders_;
  std::multiset<std::string> heldFolders_;  // the ShareKeys of the held folders
  bool startedSignals_ = false;
  std::vector<std::string> raisedSignals_;
  std::vector<std::uint32_t> processesWaitedFor_;
  int startedExitCode_ = 0;
  TLocalTime localNow_;
  bool hasLocalNow_ = false;
};

// A path or name as the host gives it (UTF-8, or Shift-JIS bytes; "/" separators) in the
// program's Shift-JIS form, each level read as FindFiles reads names; how the native packtool takes
// its command line.
std::string ProgramPathFromHost(const std::string& hostPath);

