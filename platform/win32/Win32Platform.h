// The real platform: W functions with texts converted from and to code page 932.
#pragma once

#include "platform/Platform.h"

// The event under a signal this platform made (Win32System.cpp).
void* SignalHandleOf(INamedSignal& signal);

class Win32Platform final : public IPlatform {
 public:
  // --- Files and folders (Win32Platform.cpp) ---------------------------------------------------
  std::unique_ptr<TStream> OpenFile(const std::string& path, FileMode mode, FileShare share) override;
  std::vector<FindEntry> FindFiles(const std::string& pattern) override;
  bool FileExists(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  bool CreateFolders(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  RemoveOutcome RemoveEntry(const std::string& path, bool folder) override;                // Win32Entries.cpp
  bool RenameReplacing(const std::string& from, const std::string& to) override;           // Win32Entries.cpp
  std::unique_ptr<IHeldFolder> HoldFolder(const std::string& path) override;               // Win32Entries.cpp
  RemoveOutcome RemoveEntryInside(const IHeldFolder& held, const std::string& path, bool folder) override;  // Win32Entries.cpp
  bool RenameInside(const IHeldFolder& held, const std::string& from, const std::string& to) override;     // Win32Entries.cpp
  std::unique_ptr<TStream> CreateFileInside(const IHeldFolder& held, const std::string& path, FileShare share) override;
  std::unique_ptr<TStream> OpenPlainFileInside(const IHeldFolder& held, const std::string& path) override;
  TEntryFacts EntryFacts(const std::string& path) override;
  std::uint32_t Attributes(const std::string& path) override;
  std::string CreatePrivateFolder(const std::string& parent, const std::string& prefix) override;  // Win32PrivateFolder.cpp
  bool ToUtf16(const std::string& text, std::u16string& wide) override;
  std::string ExecutablePath() override;
  std::vector<std::string> CommandLineArguments() override;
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

  // --- Drives and system (Win32System.cpp) -----------------------------------------------------
  int DriveType(const std::string& root) override;
  std::uint32_t LogicalDrives() override;
  std::int64_t DiskFree(int driveNumber) override;
  std::uint32_t SetErrorMode(std::uint32_t mode) override;
  std::uint32_t TickCount() override;
  TLocalTime LocalNow() override;
  void Sleep(std::uint32_t milliseconds) override;
  OsVersion Version() override;
  bool SameTextLocale(const std::string& a, const std::string& b) override;
  std::string NewGuid() override;
  std::unique_ptr<INamedLock> HoldNamedLock(const std::string& name, std::string* where) override;
  std::unique_ptr<INamedSignal> OpenNamedSignal(const std::string& name) override;
  std::uint32_t ProcessId() override;
  bool WaitForProcessEnd(std::uint32_t processId, std::uint32_t timeoutMs) override;
  void RandomBytes(void* buffer, std::size_t count) override;
  std::optional<std::string> EnvironmentValue(const std::string& name) override;
  bool TokenHasGroup(std::uint32_t groupRid) override;
  std::unique_ptr<IRegistry> OpenRegistry(std::uint32_t access) override;  // Win32Registry.cpp
  std::unique_ptr<INamedSignal> CreateNamedSignal(const std::string& name) override;
  std::string CommandLine() override;  // Win32Platform.cpp

  // --- Shell (Win32Shell.cpp) ------------------------------------------------------------------
  std::string SpecialFolderPath(int csidl) override;
  bool ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
                 int showCommand) override;
  bool CreateShellLink(const std::string& linkPath, const ShellLinkData& link) override;
  bool ReadShellLink(const std::string& linkPath, ShellLinkData& link) override;
  std::optional<int> StartAndWait(const std::string& file, const std::string& parameters, const std::string& folder) override;
  TStartedWait StartAndWaitOrSignal(const std::string& file, const std::string& parameters, const std::string& folder,
                                    INamedSignal& signal) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
};

// True when the entry open under handle lies below the folder held (a folder this platform holds),
// as the handle's final path tells; true where the system cannot tell (Windows XP). Win32Entries.cpp
bool HandleLiesInside(void* handle, const IHeldFolder& held);
// True when the entry open under handle is a file, neither a link nor a junction, with one name.
bool PlainFileThroughHandle(void* handle);
// Marks the entry open under handle (with DELETE access) for deletion as the handle closes.
void DeleteThroughHandle(void* handle);

// The system's message for an error code, in Shift-JIS, without the trailing line break.
std::string SystemErrorMessage(unsigned long code);
