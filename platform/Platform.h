// The one interface through which portable code reaches the operating system. platform/win32 is
// the real implementation; platform/host is the Linux stand-in used by the native tests and the
// native packtool. Paths are Windows paths in Shift-JIS bytes with backslashes.
//
// Failures of file operations that the caller asked to succeed (opening, creating, reading,
// writing) are thrown as EFileError with the system's message; questions (exists?, delete?) answer
// with values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Stream.h"

// <windows.h> maps WriteProfileString to its A or W form by a macro, which would rename the
// member of that name below in any file that includes it first.
#ifdef WriteProfileString
#undef WriteProfileString
#endif

class EFileError : public EStreamError {
 public:
  explicit EFileError(const std::string& message) : EStreamError(message) {}
  // "<action> "<path>". <system message>", with the system's words kept apart as well.
  EFileError(const std::string& action, const std::string& path, const std::string& systemMessage)
      : EStreamError(action + " \"" + path + "\". " + systemMessage, systemMessage) {}
};
enum class FileMode {
  OpenRead,       // existing file, read access
  OpenReadWrite,  // existing file, read and write access
  Create,         // create the file, emptying an existing one; read and write access
  CreateNew,      // create a new file; fails when anything (a file, a folder, a link) has the name
};

// What other openers of the same file may do while this stream is open.
enum class FileShare {
  Exclusive,  // nothing
  DenyWrite,  // read only
  DenyNone,   // read and write
};

// File attribute bits as the system reports them.
namespace attr {
constexpr std::uint32_t ReadOnly = 0x01;
constexpr std::uint32_t Hidden = 0x02;
constexpr std::uint32_t System = 0x04;
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;
constexpr std::uint32_t Device = 0x40;
constexpr std::uint32_t Normal = 0x80;
constexpr std::uint32_t ReparsePoint = 0x400;
constexpr std::uint32_t Invalid = 0xFFFFFFFF;  // what Attributes answers for a path that names nothing
}  // namespace attr

// How the file system spells a listed name. Windows names are UTF-16: Native when code page 932
// holds every character, else Unconvertible (the name reads "?" where one is missing). The host's
// names are bytes: UTF-8 that converts to code page 932 (Native), else Shift-JIS bytes as a zip or
// tar of a Windows tree keeps them (the name is those bytes), else Unconvertible (the name keeps
// bytes that code page 932 cannot name the file by: UTF-8 of a character it lacks, or neither
// UTF-8 nor Shift-JIS; or a character Windows forbids in names, such as "\", which the program
// would take for a separator).
enum class NameSource { Native, ShiftJisBytes, Unconvertible };

// What a name holds, as Attributes finds it (a link or junction is not followed), with a file's
// size and last-write time (0 for anything else).
struct TEntryFacts {
  std::uint32_t attributes = attr::Invalid;
  std::int64_t size = 0;
  std::uint64_t lastWrite = 0;
};

struct FindEntry {
  std::string name;  // name only, no folder
  NameSource source = NameSource::Native;
  std::uint32_t attributes = 0;
  std::int64_t size = 0;
};

// "." and "..", which find-first and find-next return in every folder but the root.
inline bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// The registry roots a registry object can be set to.
enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, PerformanceData, CurrentConfig, DynData };

// Access masks for OpenRegistry, as the system defines them.
namespace regaccess {
constexpr std::uint32_t SetValue = 0x0002;  // KEY_SET_VALUE: needed by the writes and DeleteValue
constexpr std::uint32_t Write = 0x20006;    // KEY_WRITE: what the program asks for
constexpr std::uint32_t Read = 0x20019;     // KEY_READ
}  // namespace regaccess

// A failed registry write; the message names the value ("Failed to set data for 'X'").
class ERegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed system call whose caller asked for it to succeed; carries the system's message.
class EOSError : public std::runtime_error {
 public:
  EOSError(const std::string& message, unsigned long code) : std::runtime_error(message), code_(code) {}
  unsigned long Code() const { return code_; }

 private:
  unsigned long code_;
};

// One registry access object, opened with the access mask it was created with (the program asks
// for KEY_WRITE, 0x20006). Key paths are relative to the root; a leading "\" is allowed.
class IRegistry {
 public:
  virtual ~IRegistry() = default;
  virtual void SetRoot(RegRoot root) = 0;
  // Opens the key (creating it and its missing parents when canCreate); it becomes the current
  // key for the writes. False when it cannot be opened or created; there is then no current key,
  // so that a later write cannot land in a key opened earlier.
  virtual bool OpenKey(const std::string& key, bool canCreate) = 0;
  virtual void CloseKey() = 0;
  virtual bool KeyExists(const std::string& key) = 0;
  // Deletes the key with its values (and, as the system allows, its subkeys); false on failure.
  virtual bool DeleteKey(const std::string& key) = 0;
  // Deletes a value of the current key; false on failure (also without a current key).
  virtual bool DeleteValue(const std::string& name) = 0;
  // Write into the current key; throw ERegistryError on failure. Strings are REG_SZ, integers and
  // bools REG_DWORD (bools as 0 or 1), floats the 8 bytes of a double as REG_BINARY. Writing
  // without a current key, or with an access mask that lacks regaccess::SetValue, fails.
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  virtual void WriteInteger(const std::string& name, std::int32_t value) = 0;
  virtual void WriteBool(const std::string& name, bool value) = 0;
  virtual void WriteFloat(const std::string& name, double value) = 0;
  // A text value (REG_SZ or REG_EXPAND_SZ, not expanded) of the key, relative to the root, opened
  // for reading only; none when the key or value is missing, the value is of another type, longer
  // than 32 KiB or cannot be read. The current key stays as it is.
  virtual std::optional<std::string> ReadString(const std::string& key, const std::string& name) = 0;
};

// A moment of the local clock, as the system's calendar gives it.
struct TLocalTime {
  int year = 0, month = 0, day = 0;  // month and day from 1
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

struct OsVersion {
  static constexpr std::uint32_t kNtPlatformId = 2;  // VER_PLATFORM_WIN32_NT; 1 is Windows 95/98/Me

  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t platformId = kNtPlatformId;

  // Windows NT, 2000 and later, as opposed to the 95/98/Me line (which has no access tokens, no
  // all-users folders and no delayed deletes of its own).
  bool IsNtFamily() const { return platformId == kNtPlatformId; }
};

// Drive types as the system reports them.
namespace drive {
constexpr int Unknown = 0;
constexpr int NoRootDir = 1;
constexpr int Removable = 2;
constexpr int Fixed = 3;
constexpr int Remote = 4;
constexpr int CdRom = 5;
constexpr int RamDisk = 6;
}  // namespace drive

// Show commands as the system takes them for a started program's first window (SW_ values).
namespace showcmd {
constexpr int Normal = 1;  // SW_SHOWNORMAL: restored to its normal size and place
constexpr int Show = 5;    // SW_SHOW: as it is, at its current size and place
}  // namespace showcmd

struct ShellLinkData {
  std::string target;
  std::string arguments;
  std::string workingFolder;
  std::string description;
  std::string iconPath;
  int iconIndex = 0;
  int showCommand = showcmd::Normal;
};

// What a removal through the entry's own handle came to.
enum class RemoveOutcome {
  Removed,
  Missing,   // nothing has the name
  NotPlain,  // a link or junction, not of the kind asked for, or not inside: left as it is
  Refused,   // there, but it cannot go (in use, read-only, protected, a folder not empty)
};

// A folder held open for the life of the object: while it is held nobody can rename, move or
// delete it, so a path below it keeps leading into it.
class IHeldFolder {
 public:
  virtual ~IHeldFolder() = default;
};

// A lock of the system's, held for the life of the object.
class INamedLock {
 public:
  virtual ~INamedLock() = default;
};

// A signal between processes, known by name: one raises it, another waits for it.
class INamedSignal {
 public:
  virtual ~INamedSignal() = default;
  virtual void Raise() = 0;
};

// An application that holds a file open, as the system's Restart Manager names it.
struct TFileHolder {
  std::string application;  // the name the system shows for it
  std::uint32_t processId = 0;
  bool restartable = false;  // registered to be started again after it is closed
};

// A Restart Manager session over some files, for the life of the object.
class IFilesInUse {
 public:
  virtual ~IFilesInUse() = default;
  // The applications that hold any of the files open now; none when the system cannot tell.
  virtual std::optional<std::vector<TFileHolder>> Holders() = 0;
  // Asks those applications to close and waits for them; false when one stays open.
  virtual bool CloseHolders() = 0;
  // Starts again the applications CloseHolders closed that registered for a restart.
  virtual void RestartClosed() = 0;
};

// How a program started and waited for ended the wait.
struct TStartedWait {
  bool started = false;      // false: it could not be started
  bool signalled = false;    // the signal came before the program's end
  int exitCode = 0;          // the program's exit code when it ended first
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  // --- Files and folders -----------------------------------------------------------------------
  // Opens a file stream; throws EFileError when the file cannot be opened or created.
  virtual std::unique_ptr<TStream> OpenFile(const std::string& path, FileMode mode,
                                            FileShare share) = 0;
  // Every entry that the system's find-first/find-next returns for the pattern ("folder\*.*"),
  // in the system's order, "." and ".." included where the system returns them. Empty when the
  // folder does not exist.
  virtual std::vector<FindEntry> FindFiles(const std::string& pattern) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  // Creates the folder and its missing parents; true when the folder exists afterwards.
  virtual bool CreateFolders(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Renames a file or folder within its volume; never replaces: false when anything has the new
  // name, or when the entry cannot be moved (open by a program that did not allow deletion).
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  // The attributes of the entry that the path names itself (a link or junction is not followed);
  // attr::Invalid when there is none.
  virtual std::uint32_t Attributes(const std::string& path) = 0;
  // The same, with a file's size and last-write time, in one look.
  virtual TEntryFacts EntryFacts(const std::string& path) = 0;
  // Removes an empty folder; false when it is not empty or cannot be removed.
  virtual bool RemoveFolder(const std::string& path) = 0;
  // Removes the file (folder false) or the empty folder (folder true) that path names, and only
  // what was checked: the entry itself is opened (a link or junction at the name is not followed),
  // found through that handle to be no link and of the kind asked for, and deleted through the
  // same handle, so that an entry swapped in after any check by name is never what goes.
  virtual RemoveOutcome RemoveEntry(const std::string& path, bool folder) = 0;
  // Renames a file to a name that may be taken, replacing what has it in one step (a link at the
  // name is replaced itself, never written through). False when the file cannot be moved or to
  // cannot be replaced (a folder, a running program, a file open without delete sharing, a
  // read-only file).
  virtual bool RenameReplacing(const std::string& from, const std::string& to) = 0;
  // Holds the folder open without delete sharing (see IHeldFolder); null when it cannot be opened
  // or is itself a link or junction.
  virtual std::unique_ptr<IHeldFolder> HoldFolder(const std::string& path) = 0;
  // The acts below work inside a held folder: each opens what it acts on and, through that handle,
  // finds it to lie below the held folder as the system resolves it at that moment (the handle's
  // final path, compared with the held folder's), so that a folder on the way that was swapped for
  // a link or junction after any check by name is never passed through. Where the system cannot
  // tell a handle's path (Windows XP has no GetFinalPathNameByHandle), they act as their plain
  // counterparts, and only the checks by name made before them stand.
  //
  // RemoveEntry inside held; NotPlain also for an entry that does not lie below it.
  virtual RemoveOutcome RemoveEntryInside(const IHeldFolder& held, const std::string& path, bool folder) = 0;
  // Renames a file (never a link, never a folder) to a free name in its own folder, never replacing
  // (as RenameFile); false when it cannot be moved or does not lie below held.
  virtual bool RenameInside(const IHeldFolder& held, const std::string& from, const std::string& to) = 0;
  // Creates a new file (as FileMode::CreateNew: never over anything, never through a link at the
  // name), read and write access. One that does not lie below held is deleted again at once and
  // EFileError thrown, as for any file that cannot be created.
  virtual std::unique_ptr<TStream> CreateFileInside(const IHeldFolder& held, const std::string& path,
                                                    FileShare share) = 0;
  // Opens an existing file for reading, denying others the right to write it while it is open; null
  // when it cannot be opened, or is not a plain file below held: a link or junction at the name, a
  // folder, or a file with more than one name (a hard link, whose bytes are also another's).
  virtual std::unique_ptr<TStream> OpenPlainFileInside(const IHeldFolder& held, const std::string& path) = 0;
  // Full path of the running executable.
  virtual std::string ExecutablePath() = 0;
  // The program's command line as the system splits it (blanks separate, a double-quoted stretch
  // may hold blanks, the quotes are removed); argument 0 is the program.
  virtual std::vector<std::string> CommandLineArguments() = 0;
  // Absolute, normalised form of a path.
  virtual std::string FullPath(const std::string& path) = 0;
  virtual std::string CurrentFolder() = 0;
  virtual bool SetCurrentFolder(const std::string& path) = 0;
  // The temporary folder, ending with "\".
  virtual std::string TempFolder() = 0;
  // Creates a new empty file named prefix (its first three characters) + a unique hexadecimal
  // number + ".tmp" in folder and returns its path; empty on failure (a missing folder, say).
  virtual std::string TempFileName(const std::string& folder, const std::string& prefix) = 0;
  // Creates a new folder named prefix + a unique hexadecimal number in parent (never one that
  // exists already), open only to the owner of the objects this process creates, the
  // administrators and the system. Returns its path ending with "\"; empty on failure.
  virtual std::string CreatePrivateFolder(const std::string& parent, const std::string& prefix) = 0;
  // The text converted from code page 932 to UTF-16 as Windows converts file names; false when
  // the bytes are not valid code page 932 (a lead byte without its trail byte, say).
  virtual bool ToUtf16(const std::string& text, std::u16string& wide) = 0;
  // A text as this system's terminal shows it. Windows consoles take the code page 932 text as it
  // is; the host's terminal shows UTF-8 and "/" separators (path true), and bytes that are not
  // valid code page 932 as \xNN.
  virtual std::string TerminalText(const std::string& text, bool path) {
    (void)path;
    return text;
  }
  // The Windows folder, without a trailing "\".
  virtual std::string WindowsFolder() = 0;
  // Records the deletion of path at the next system start (MoveFileEx with delay until reboot); a
  // folder is then removed only when it is empty by that time.
  virtual bool DelayDeleteFile(const std::string& path) = 0;
  // Records that `from` takes the place of `to` at the next system start (MoveFileEx, replacing
  // and delayed until reboot): how a file that a running program holds is replaced.
  virtual bool ReplaceAtRestart(const std::string& from, const std::string& to) = 0;
  // Takes back the first record of DelayDeleteFile or ReplaceAtRestart for `from`; false when
  // none names it or the records cannot be rewritten.
  virtual bool CancelAtRestart(const std::string& from) = 0;
  // A Restart Manager session over these files (Vista and later; resolved at run time): null
  // where the system has none or refuses the session.
  virtual std::unique_ptr<IFilesInUse> WatchFilesInUse(const std::vector<std::string>& files) = 0;
  // Writes key=value into a section of an initialization file, creating file and section; an
  // existing key of that section (matched ignoring case) gets the new value. The file's folder must
  // exist.
  virtual bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                                  const std::string& value) = 0;

  // --- Drives ----------------------------------------------------------------------------------
  // Drive type of a root such as "C:\" (see namespace drive).
  virtual int DriveType(const std::string& root) = 0;
  // Bit 0 for A:, bit 1 for B:, ...
  virtual std::uint32_t LogicalDrives() = 0;
  // Free bytes on drive number n (1 = A:, 3 = C:); -1 when the query fails.
  virtual std::int64_t DiskFree(int driveNumber) = 0;
  // Sets the process's error mode (SEM_FAILCRITICALERRORS keeps an empty drive from raising a
  // system dialog) and returns the previous one.
  virtual std::uint32_t SetErrorMode(std::uint32_t mode) = 0;

  // --- System ----------------------------------------------------------------------------------
  virtual std::uint32_t TickCount() = 0;
  // The local date and time now.
  virtual TLocalTime LocalNow() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  virtual OsVersion Version() = 0;
  // Whole-text comparison ignoring case by the user's locale.
  virtual bool SameTextLocale(const std::string& a, const std::string& b) = 0;
  // A new GUID in its 38-character text form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
  virtual std::string NewGuid() = 0;
  // Takes the lock every process of the machine knows by this name (no "\" in it); null when
  // another process, or another holder in this one, has it. where, when given, is set to the
  // namespace the lock was looked for in ("Global\\" or "Local\\"), taken or not: any user may make
  // a lock of that name first and so refuse every run, and the log says where to look for it.
  virtual std::unique_ptr<INamedLock> HoldNamedLock(const std::string& name, std::string* where) = 0;
  // Opens the signal of this name (no "\\" in it) that another process made with
  // CreateNamedSignal, to raise it; null when there is none or it may not be opened.
  virtual std::unique_ptr<INamedSignal> OpenNamedSignal(const std::string& name) = 0;
  // This process's id.
  virtual std::uint32_t ProcessId() = 0;
  // Waits until the process with this id has ended, at most timeoutMs; true when it has (or was
  // gone already).
  virtual bool WaitForProcessEnd(std::uint32_t processId, std::uint32_t timeoutMs) = 0;
  // Fills the buffer with bytes from the system's own source of secure random numbers. Throws
  // EOSError when the system cannot give them.
  virtual void RandomBytes(void* buffer, std::size_t count) = 0;
  // The value of a variable of this process's environment, none when it is not set. Only the
  // release builder asks (SOURCE_DATE_EPOCH); a machine without an environment has none.
  virtual std::optional<std::string> EnvironmentValue(const std::string& name) { return std::nullopt; }
  // True when the process token lists the built-in group with this relative identifier (544:
  // Administrators), whatever the group's attribute flags. Throws EOSError when the token cannot
  // be read.
  virtual bool TokenHasGroup(std::uint32_t groupRid) = 0;
  // A registry object with the given access mask, root HKEY_CURRENT_USER; null when it cannot be
  // created.
  virtual std::unique_ptr<IRegistry> OpenRegistry(std::uint32_t access) = 0;
  // Makes a new signal of this name (no "\\" in it) that only the user of this process's token
  // may open; null when one of that name exists already (another process made it first and could
  // raise it at will) or the system gives none.
  virtual std::unique_ptr<INamedSignal> CreateNamedSignal(const std::string& name) = 0;
  // The program's command line as the system gave it, not split (argument 0 included).
  virtual std::string CommandLine() = 0;

  // --- Shell -----------------------------------------------------------------------------------
  // The file-system path of a special folder by CSIDL number, without a trailing "\"; empty when
  // the folder has none.
  virtual std::string SpecialFolderPath(int csidl) = 0;
  // ShellExecute with the verb "open", no owner window; empty parameters or folder are passed as
  // none. showCommand is one of showcmd. True when the system reports success (a result above 32).
  virtual bool ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
                         int showCommand) = 0;
  // Starts a program as ShellOpen does (shown normally) and waits for its end; its exit code, or
  // nothing when it could not be started.
  virtual std::optional<int> StartAndWait(const std::string& file, const std::string& parameters,
                                          const std::string& folder) = 0;
  // The same, but the wait also ends when the signal is raised (the program then goes on).
  virtual TStartedWait StartAndWaitOrSignal(const std::string& file, const std::string& parameters,
                                            const std::string& folder, INamedSignal& signal) = 0;
  // Writes a shell link (.lnk) through the shell's link object, on the calling thread. Only the
  // non-empty fields of link are set (the show command always). False when the link object or one
  // of its interfaces cannot be had, or when the file cannot be saved (its folder is missing or
  // refuses it, a read-only file has the name).
  virtual bool CreateShellLink(const std::string& linkPath, const ShellLinkData& link) = 0;
  // Reads a link file back; false when it cannot be loaded.
  virtual bool ReadShellLink(const std::string& linkPath, ShellLinkData& link) = 0;
  // The system's standard message box with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
};

// Suppresses the system's critical-error boxes for its lifetime (an empty drive then answers as
// missing instead of asking the user).
class TCriticalErrorsOff {
 public:
  TCriticalErrorsOff();
  ~TCriticalErrorsOff();
  TCriticalErrorsOff(const TCriticalErrorsOff&) = delete;
  TCriticalErrorsOff& operator=(const TCriticalErrorsOff&) = delete;

 private:
  std::uint32_t previous_;
};

// The platform in use. The program's entry installs its implementation once; tests swap it.
IPlatform& Platform();
// Installs p (not owned) and returns the one it replaces.
IPlatform* SetPlatform(IPlatform* p);

// Reads a whole file through the platform (read access, others may read).
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
// Reads at most limit bytes from the start of a file, however large the file is.
std::vector<std::uint8_t> ReadFileStart(const std::string& path, std::size_t limit);
