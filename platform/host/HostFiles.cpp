// Files, folders and the file-system side of the system folders for the host platform.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "common/PathParts.h"
#include "common/Wildcard.h"
#include "common/uAnsiLowerCase.h"
#include "common/TextConvert.h"
#include "platform/host/HostInternal.h"
#include "platform/host/HostPlatform.h"

using hostfs::FromHostName;
using hostfs::ShareKey;
using hostfs::SystemMessage;

namespace {

// --- Sharing rules between the streams of this process ------------------------------------

struct OpenRecord {
  // read is set for every stream OpenFileAt makes; write is set for every mode but OpenRead.
  bool read;
  bool write;
  FileShare share;
};

std::mutex shareMutex;
// Every live HostFileStream, keyed by the IdentityOf its file and pointing at the stream's own
// record_; it is a multimap because several streams may share one file.
std::multimap<std::string, const OpenRecord*> openFiles;

// Whether a stream opened with share refuses another access: Exclusive refuses any, DenyWrite
// refuses writing, DenyNone refuses nothing, and a value outside these refuses all.
bool Denies(FileShare share, bool read, bool write) {
  switch (share) {
    case FileShare::Exclusive: return read || write;
    case FileShare::DenyWrite: return write;
    case FileShare::DenyNone: return false;
  }
  return true;
}

// Checked both ways: an existing DenyWrite reader blocks a new writer, and a new DenyWrite reader
// is blocked by an existing writer even when that writer shares everything.
bool Conflicts(const OpenRecord& existing, const OpenRecord& wanted) {
  return Denies(existing.share, wanted.read, wanted.write) ||
         Denies(wanted.share, existing.read, existing.write);
}

// The system's file times count 100 ns units from 1601-01-01 UTC; the host's count seconds and
// nanoseconds from 1970-01-01 UTC.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kUnitsPerSecond = 10000000;

// Example: tv_sec 0 gives 11644473600 seconds, or 116444736000000000 units; tv_nsec is cut down to
// whole 100 ns units, so 150 ns adds 1.
std::uint64_t FileTimeOf(const struct timespec& t) {
  const std::int64_t seconds = static_cast<std::int64_t>(t.tv_sec) + kSecondsFrom1601To1970;
  if (seconds < 0) return 0;  // before 1601: not a time the system can hold
  return static_cast<std::uint64_t>(seconds) * kUnitsPerSecond + static_cast<std::uint64_t>(t.tv_nsec) / 100;
}

// The inverse of FileTimeOf, down to 100 ns; a fileTime before 1970 gives a negative tv_sec.
struct timespec UnixTimeOf(std::uint64_t fileTime) {
  struct timespec t {};
  t.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(fileTime / kUnitsPerSecond) - kSecondsFrom1601To1970);
  t.tv_nsec = static_cast<long>(fileTime % kUnitsPerSecond) * 100;
  return t;
}

// Wraps a file descriptor with its own position: reads and writes go through pread and pwrite at
// position_, so the descriptor's offset is never used. The constructor enters record_ in openFiles
// and the destructor removes that same pointer, so the sharing checks in OpenFileAt see exactly
// the streams that are alive.
class HostFileStream final : public TStream {
 public:
  // limit: the size the file cannot grow past (a full disk); negative for none.
  // size, time: the file's size and last-write time at opening, kept when nothing can write to it
  // while it is open (this stream only reads, and its sharing refuses writers), so that asking for
  // them costs no call.
  HostFileStream(int fd, std::string key, OpenRecord record, std::string path, std::int64_t limit, std::int64_t size,
                 std::uint64_t time)
      : fd_(fd), key_(std::move(key)), record_(record), path_(std::move(path)), limit_(limit),
        fixedSize_(!record.write && Denies(record.share, false, true) ? size : -1),
        fixedTime_(fixedSize_ >= 0 ? time : 0) {
    // For the fixed values: OpenRead with DenyWrite keeps the size and time; OpenRead with
    // DenyNone, or any writer, keeps -1 and 0 and asks fstat each time.
    std::lock_guard<std::mutex> lock(shareMutex);
    openFiles.emplace(key_, &record_);
  }
  ~HostFileStream() override {
    {
      std::lock_guard<std::mutex> lock(shareMutex);
      auto range = openFiles.equal_range(key_);
      for (auto it = range.first; it != range.second; ++it) {
        // Only this stream's own record is removed; other streams on the same file stay
        // registered.
        if (it->second == &record_) {
          openFiles.erase(it);
          break;
        }
      }
    }
    ::close(fd_);
  }

  std::int64_t Size() const override {
    if (fixedSize_ >= 0) return fixedSize_;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw EFileError("Cannot read the size of", path_, SystemMessage(errno));
    return st.st_size;
  }
  std::int64_t Position() const override { return position_; }
  // Any non-negative position is taken, past the end too: Read there returns 0 bytes, and Write
  // there extends the file.
  void Seek(std::int64_t position) override {
    if (position < 0) throw EFileError("Stream seek error on \"" + path_ + "\"");
    position_ = position;
  }
  std::size_t Read(void* buffer, std::size_t count) override {
    if (!record_.read) throw EFileError("Stream read error on \"" + path_ + "\": not open for reading");
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    // Loops because pread may return less than asked; 0 means end of file, so the count returned
    // can be short, and an interrupted call is retried.
    while (done < count) {
      const ssize_t n = ::pread(fd_, out + done, count - done, position_ + static_cast<off_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EFileError("Stream read error on", path_, SystemMessage(errno));
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
  }
  void Write(const void* buffer, std::size_t count) override {
    if (!record_.write) throw EFileError("Stream write error on \"" + path_ + "\": not open for writing");
    // Example: limit_ 100, position_ 90 and count 20 give allowed 10; those 10 bytes are written,
    // position_ becomes 100, and the short write is then reported as a full disk.
    std::size_t allowed = count;
    if (limit_ >= 0) {
      const std::int64_t room = std::max<std::int64_t>(0, limit_ - position_);
      allowed = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(count)));
    }
    std::size_t done = 0;
    auto* in = static_cast<const char*>(buffer);
    while (done < allowed) {
      const ssize_t n = ::pwrite(fd_, in + done, allowed - done, position_ + static_cast<off_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EFileError("Stream write error on", path_, SystemMessage(errno));
      }
      done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
    if (done < count) throw EFileError("Stream write error on", path_, "There is not enough space on the disk");
  }
  void SetSize(std::int64_t size) override {
    if (limit_ >= 0 && size > limit_) {
      throw EFileError("Cannot set the size of", path_, "There is not enough space on the disk");
    }
    if (::ftruncate(fd_, size) != 0) throw EFileError("Cannot set the size of", path_, SystemMessage(errno));
    if (position_ > size) position_ = size;
  }
  void Flush() override {
    if (record_.write && ::fsync(fd_) != 0) throw EFileError("Cannot write to the disk", path_, SystemMessage(errno));
  }
  std::uint64_t LastWriteTime() const override {
    if (fixedTime_ != 0) return fixedTime_;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 0;
    return FileTimeOf(st.st_mtim);
  }
  bool SetLastWriteTime(std::uint64_t fileTime) override {
    if (fileTime == 0) return false;
    // UTIME_OMIT leaves the access time as it is, so only the modification time is set.
    const struct timespec times[2] = {{0, UTIME_OMIT}, UnixTimeOf(fileTime)};
    return ::futimens(fd_, times) == 0;
  }

 private:
  int fd_;
  std::string key_;
  OpenRecord record_;
  std::string path_;
  std::int64_t limit_;
  std::int64_t fixedSize_;  // or -1: asked of the system each time
  std::uint64_t fixedTime_;  // or 0: asked of the system each time
  std::int64_t position_ = 0;
};

// Maps a stat to the system's attributes: a directory is Directory, a regular file Archive and
// anything else Device, with ReadOnly added when no write bit is set for owner, group or others;
// callers handle links separately.
std::uint32_t AttributesOf(const struct stat& st) {
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= attr::Directory;
  else if (S_ISREG(st.st_mode)) a |= attr::Archive;
  else a |= attr::Device;
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) a |= attr::ReadOnly;
  return a;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  // Strips spaces and tabs at both ends; an all-blank string gives an empty one.
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

namespace hostfs {
// Device and inode as "dev:ino", which stay the same for every name or hard link of one file, so
// open files are matched by file and not by path.
std::string IdentityOf(const struct stat& st) {
  return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
}

std::string OpenKey(const std::string& hostPath) {
  struct stat st {};
  // stat follows links, so a link gives its target's key, and a missing file gives an empty key.
  return ::stat(hostPath.c_str(), &st) == 0 ? IdentityOf(st) : std::string();
}

bool IsOpenHere(const std::string& key) {
  // An empty key, which OpenKey gives for a missing file, is never open.
  if (key.empty()) return false;
  std::lock_guard<std::mutex> lock(shareMutex);
  return openFiles.count(key) > 0;
}
}  // namespace hostfs

std::unique_ptr<TStream> HostPlatform::OpenFile(const std::string& path, FileMode mode, FileShare share) {
  return OpenFileAt(path, mode, share, -1, std::string());
}

// Opens by full host path, or by hostName under dirFd when dirFd is non-negative, so the Inside
// methods open the very name they checked. The steps run in order: switch refusals, a sharing
// check before creating, the open, a refusal of folders, a sharing check after opening, then the
// stream.
std::unique_ptr<TStream> HostPlatform::OpenFileAt(const std::string& path, FileMode mode, FileShare share, int dirFd,
                                                  const std::string& hostName) {
  const bool create = mode == FileMode::Create || mode == FileMode::CreateNew;
  const std::string what = create ? "Cannot create file" : "Cannot open file";
  const std::string host = MapPath(path);
  if (host.empty()) throw EFileError(what, path, "The path is not available on this system");

  OpenRecord record{true, mode != FileMode::OpenRead, share};
  // The read-only and running switches refuse writing only to an existing file, so a new file can
  // still be created at a listed name.
  if (record.write && Listed(path, switches_.readOnly) && FileExists(path)) {
    throw EFileError(what, path, "Access is denied");
  }
  if (record.write && Listed(path, switches_.runningImages) && FileExists(path)) {
    throw EFileError(what, path, "The process cannot access the file because it is being used by another process");
  }
  const EFileError busy(what, path, "The process cannot access the file because it is being used by another process");
  const auto sharingConflicts = [&record](const std::string& key) {
    std::lock_guard<std::mutex> lock(shareMutex);
    auto range = openFiles.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
      if (Conflicts(*it->second, record)) return true;
    }
    return false;
  };
  // Creating truncates or makes the file, so its sharing is checked before; opening an existing
  // file changes nothing, so the open descriptor tells which file it is, with no stat of its own.
  if (create) {
    // Create would truncate a file that another stream holds, so the existing file, found by stat,
    // is checked before the open; a missing file gives an empty key and no check.
    if (const std::string key = hostfs::OpenKey(host); !key.empty() && sharingConflicts(key)) throw busy;
  }
  int flags = record.write ? O_RDWR : O_RDONLY;
  if (mode == FileMode::Create) flags |= O_CREAT | O_TRUNC;
  // CreateNew fails on any existing name, and O_NOFOLLOW refuses a link as the last level; modes
  // other than Create and CreateNew only open what already exists.
  if (mode == FileMode::CreateNew) flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
  const int fd = dirFd >= 0 ? ::openat(dirFd, hostName.c_str(), flags | O_CLOEXEC, 0644)
                            : ::open(host.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw EFileError(what, path, SystemMessage(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // errno is saved before close can change it; a folder that did open is refused, as the system
    // refuses it.
    const int err = errno;
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    throw EFileError(what, path, (folder ? std::string("Access is denied") : SystemMessage(err)));
  }
  // Checked by the open descriptor's identity, so the check applies to the file actually opened,
  // even if the name changed in the meantime.
  if (!create && sharingConflicts(hostfs::IdentityOf(st))) {
    ::close(fd);
    throw busy;
  }
  if (create) links_.erase(ShareKey(host));  // the file is no longer the link written there
  // Only writers get WriteLimit's cap; size and time are passed for the fixed values of a
  // read-only, write-denying stream.
  return std::make_unique<HostFileStream>(fd, hostfs::IdentityOf(st), record, path, record.write ? WriteLimit(path) : -1,
                                          st.st_size, FileTimeOf(st.st_mtim));
}

// Lists one folder's entries that match the pattern's name part, compared without case against the
// converted name rather than the host bytes. lstat describes each entry, so a link shows as
// ReparsePoint with size 0; an entry that lstat fails on is left out; a read-only switch adds
// ReadOnly to a file; and an attribute override replaces the attributes as a whole.
std::vector<FindEntry> HostPlatform::FindFiles(const std::string& pattern) {
  // Each entry with its host name, which orders entries whose names read alike.
  std::vector<std::pair<FindEntry, std::string>> found;
  const std::string folder = FolderPart(pattern);
  const std::string mask = NamePart(pattern);
  const std::string hostFolder = MapPath(folder.empty() ? std::string(".") : folder);
  if (hostFolder.empty() || LacksMedium(pattern)) return {};
  DIR* dir = ::opendir(hostFolder.c_str());
  // A folder that cannot be opened gives an empty list rather than an error.
  if (!dir) return {};
  while (const dirent* e = ::readdir(dir)) {
    const std::string hostName = e->d_name;
    std::string name;
    const NameSource source = hostfs::FromHostLevel(hostName, name);
    if (!WildcardMatchNoCase(mask, name)) continue;
    struct stat st {};
    if (::lstat((hostFolder + "/" + hostName).c_str(), &st) != 0) continue;
    FindEntry entry;
    entry.name = name;
    entry.source = source;
    entry.attributes = S_ISLNK(st.st_mode) ? attr::ReparsePoint : AttributesOf(st);
    entry.size = S_ISREG(st.st_mode) ? st.st_size : 0;
    if (S_ISREG(st.st_mode) && Listed(WithTrailingBackslash(folder) + name, switches_.readOnly)) {
      entry.attributes |= attr::ReadOnly;
    }
    if (!attributeOverrides_.empty()) {  // the canonical form costs a lookup per level
      if (auto it = attributeOverrides_.find(ShareKey(hostFolder + "/" + hostName)); it != attributeOverrides_.end()) {
        entry.attributes = it->second;
      }
    }
    found.emplace_back(std::move(entry), hostName);
  }
  ::closedir(dir);
  // Linux returns names in no stable order; sort them by name ignoring case (then exactly, then by
  // the host's bytes) so that two listings of the same tree agree.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // Example: "b", "a" and "A" fold to "b", "a" and "a"; the tie is broken bytewise, "A" before
    // "a", giving A, a, b. Entries with the same converted name fall back to their host names.
    const std::string fa = FoldCase(a.first.name), fb = FoldCase(b.first.name);
    if (fa != fb) return fa < fb;
    return a.first.name != b.first.name ? a.first.name < b.first.name : a.second < b.second;
  });
  std::vector<FindEntry> result;
  for (auto& [entry, hostName] : found) result.push_back(std::move(entry));
  return result;
}

bool HostPlatform::FileExists(const std::string& path) {
  if (LacksMedium(path)) return false;
  const std::string host = MapPath(path);
  struct stat st {};
  // stat follows links, and anything that is not a folder counts as a file, a device included.
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostPlatform::FolderExists(const std::string& path) {
  if (LacksMedium(path)) return false;
  std::string host = MapPath(path);
  struct stat st {};
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostPlatform::CreateFolders(const std::string& path) {
  const std::string host = MapPath(path);
  if (host.empty()) return false;
  std::error_code ec;
  // Errors are ignored; the result is whether the folder exists afterwards, so an existing folder
  // gives true.
  std::filesystem::create_directories(host, ec);
  return FolderExists(path);
}

bool HostPlatform::RemoveFile(const std::string& path) {
  const std::string host = MapPath(path);
  if (host.empty() || !FileExists(path) || Listed(path, switches_.undeletable) ||
      Listed(path, switches_.readOnly) || Listed(path, switches_.runningImages)) {
    return false;
  }
  // Windows refuses to delete a file that is open without delete sharing, which no stream here
  // grants.
  if (hostfs::IsOpenHere(hostfs::OpenKey(host)) || ::unlink(host.c_str()) != 0) return false;
  // The name's links_ record is dropped only after unlink succeeds.
  links_.erase(ShareKey(host));
  return true;
}

bool HostPlatform::RemoveFolder(const std::string& path) {
  const std::string host = MapPath(path);
  // rmdir removes only an empty folder, and a held folder at or below this one refuses the
  // removal.
  return !host.empty() && !Listed(path, switches_.undeletable) && !HoldsFolderAtOrBelow(host) &&
         ::rmdir(host.c_str()) == 0;
}

bool HostPlatform::RenameFile(const std::string& from, const std::string& to) {
  const std::string hostFrom = MapPath(from), hostTo = MapPath(to);
  struct stat st {};
  // Because of lstat, only a real folder takes this branch; a link to a folder goes through the
  // file rules below.
  if (!hostFrom.empty() && ::lstat(hostFrom.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // A folder moves as the system moves it, unless it or a folder below it is held open.
    return !hostTo.empty() && !Listed(from, switches_.undeletable) && !HoldsFolderAtOrBelow(hostFrom) &&
           ::renameat2(AT_FDCWD, hostFrom.c_str(), AT_FDCWD, hostTo.c_str(), RENAME_NOREPLACE) == 0;
  }
  // Any entry at the target, a dangling link included, refuses the rename.
  if (hostFrom.empty() || hostTo.empty() || !FileExists(from) || ::lstat(hostTo.c_str(), &st) == 0 ||
      Listed(from, switches_.undeletable) || hostfs::IsOpenHere(hostfs::OpenKey(hostFrom))) {
    return false;
  }
  // link() refuses an existing name, so nothing is replaced even if one appeared meanwhile.
  if (::link(hostFrom.c_str(), hostTo.c_str()) != 0) return false;
  ::unlink(hostFrom.c_str());
  // Records that followed the old name move to the new one, as in RenameInside.
  for (std::string& running : switches_.runningImages) {
    if (MapPath(running) == hostFrom) running = to;
  }
  if (auto it = links_.find(ShareKey(hostFrom)); it != links_.end()) {
    links_[ShareKey(hostTo)] = it->second;
    links_.erase(it);
  }
  return true;
}

std::uint32_t HostPlatform::Attributes(const std::string& path) { return EntryFacts(path).attributes; }

// One look at the name, as GetFileAttributesEx is: the attributes, and a plain file's size and time.
TEntryFacts HostPlatform::EntryFacts(const std::string& path) {
  TEntryFacts facts;
  const std::string host = MapPath(path);
  struct stat st {};
  // A name that is missing, unmapped or on an absent medium gets the default facts.
  if (host.empty() || LacksMedium(path) || ::lstat(host.c_str(), &st) != 0) return facts;
  std::uint32_t a = AttributesOf(st);
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    // A link is ReparsePoint alone, plus Directory when stat through it finds a folder; a dangling
    // link stays ReparsePoint alone.
    a = attr::ReparsePoint | (::stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode) ? attr::Directory : 0);
  }
  if (S_ISREG(st.st_mode) && Listed(path, switches_.readOnly)) a |= attr::ReadOnly;
  if (auto it = attributeOverrides_.find(ShareKey(host)); it != attributeOverrides_.end()) a = it->second;
  facts.attributes = a;
  // Size and time are set only for a regular file that no override turned into a folder or reparse
  // point.
  if (S_ISREG(st.st_mode) && !(a & (attr::Directory | attr::ReparsePoint))) {
    facts.size = st.st_size;
    facts.lastWrite = FileTimeOf(st.st_mtim);
  }
  return facts;
}

std::string HostPlatform::CreatePrivateFolder(const std::string& parent, const std::string& prefix) {
  if (!FolderExists(parent)) return std::string();
  // Makes at most 0x10000 tries with the wrapping 16-bit counter, skipping 0; a taken name
  // (EEXIST) moves on to the next value, and any other mkdir failure ends with an empty result.
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    tempCounter_ = (tempCounter_ + 1) & 0xFFFF;
    if (tempCounter_ == 0) continue;
    const std::string path = WithTrailingBackslash(parent) + prefix + HexText(tempCounter_) + "\\";
    // The folder is made with mode 0700, and the new path, ending in "\", is kept in
    // privateFolders_.
    if (::mkdir(MapPath(WithoutTrailingBackslash(path)).c_str(), 0700) == 0) {
      privateFolders_.push_back(path);
      return path;
    }
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

bool HostPlatform::ToUtf16(const std::string& text, std::u16string& wide) {
  return hostfs::ToUtf16(text, wide);
}

std::string HostPlatform::TerminalText(const std::string& text, bool path) {
  return hostfs::TerminalText(text, path);
}

std::string HostPlatform::ExecutablePath() {
  if (!executablePath_.empty()) return executablePath_;
  std::error_code ec;
  // An executablePath_ set beforehand wins; otherwise the link /proc/self/exe is read, and an
  // error leaves an empty path to convert.
  return FromHostName(std::filesystem::read_symlink("/proc/self/exe", ec).string());
}

// Resolves path into an absolute path the way the system does. Example: "C:\a\..\b" splits into
// the root "C:\" and the levels a, .., b; ".." drops a, giving "C:\b". A ".." at the root is
// dropped, so "C:\..\x" gives "C:\x".
std::string HostPlatform::FullPath(const std::string& path) {
  // A host path is only normalised lexically, and no link is resolved.
  if (StartsWith(path, "/")) return std::filesystem::path(path).lexically_normal().string();
  std::string root, rest;
  const std::string drive = DrivePart(path);
  if (drive.size() == 2 && path.size() > 2 && path[2] == '\\') {
    root = drive + "\\";
    rest = path.substr(3);
  } else if (drive.size() == 2) {
    // "C:" and "C:name" lie in the drive's current folder: the current folder when it is on that
    // drive, the root otherwise.
    const std::string current = CurrentFolder();
    const bool here = FoldCase(DrivePart(current)) == FoldCase(drive);
    // Example with the current folder "D:\w": "D:" gives "D:\w", while "C:" gives "C:\".
    if (path.size() == 2) return here ? current : drive + "\\";
    return FullPath((here ? WithTrailingBackslash(current) : drive + "\\") + path.substr(2));
  } else if (!drive.empty()) {
    root = drive + "\\";
    rest = path.size() > drive.size() ? path.substr(drive.size() + 1) : std::string();
  } else {
    const std::string current = CurrentFolder();
    if (StartsWith(current, "/")) {  // no Windows current folder: a host path
      // With a host current folder, a relative name is joined to it as a host name.
      return FromHostName((std::filesystem::path(current) / hostfs::ToHostName(path)).lexically_normal().string());
    }
    // A path such as "\x" lies at the root of the current folder's drive.
    if (StartsWith(path, "\\")) {
      root = DrivePart(current) + "\\";
      rest = path.substr(1);
    } else {
      return FullPath(WithTrailingBackslash(current) + path);
    }
  }
  std::vector<std::string> kept;
  const std::vector<std::string> parts = PathLevels(rest);
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string full = root;
  for (std::size_t i = 0; i < kept.size(); ++i) full += (i ? "\\" : "") + kept[i];
  // A trailing separator stays, as the system keeps it.
  if (!kept.empty() && parts.size() > 1 && parts.back().empty()) full += "\\";
  return full;
}

std::string HostPlatform::CurrentFolder() {
  // A folder set by SetCurrentFolder wins over the process's own.
  if (!currentFolder_.empty()) return currentFolder_;
  std::error_code ec;
  return FromHostName(std::filesystem::current_path(ec).string());
}

bool HostPlatform::SetCurrentFolder(const std::string& path) {
  std::string full = FullPath(path);
  if (!FolderExists(full)) return false;
  // The trailing "\" is removed, except in a root such as "C:\", where the size of 3 keeps it.
  if (full.size() > 3 && full.back() == '\\') full.pop_back();
  currentFolder_ = full;
  return true;
}

std::string HostPlatform::TempFolder() {
  CreateFolders(tempFolder_);  // a real machine always has it
  return tempFolder_;
}

std::string HostPlatform::TempFileName(const std::string& folder, const std::string& prefix) {
  if (!FolderExists(folder)) return std::string();
  std::string start;
  // Takes up to three characters of prefix, each CharLengthAt bytes long, so a multi-byte
  // character is never split.
  for (std::size_t i = 0, chars = 0; i < prefix.size() && chars < 3; ++chars) {
    const std::size_t len = CharLengthAt(prefix, i);
    start.append(prefix, i, len);
    i += len;
  }
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    tempCounter_ = (tempCounter_ + 1) & 0xFFFF;
    if (tempCounter_ == 0) continue;
    const std::string path = WithTrailingBackslash(folder) + start + HexText(tempCounter_) + ".tmp";
    // O_EXCL reserves the name: the empty file is made and closed and its path returned; the tries
    // and the counter run as in CreatePrivateFolder.
    const int fd = ::open(MapPath(path).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

std::string HostPlatform::WindowsFolder() { return windowsFolder_; }

bool HostPlatform::DelayDeleteFile(const std::string& path) {
  // The system keeps these records in the machine's part of the registry, which only an
  // administrator may write.
  if (!switches_.administrator) return false;
  delayedDeletes_.push_back(path);
  return true;
}

bool HostPlatform::ReplaceAtRestart(const std::string& from, const std::string& to) {
  if (!switches_.administrator || !FileExists(from)) return false;
  delayedReplaces_.push_back({from, to});
  return true;
}

// Removes one record: the first replacement from that name, or else the first deletion of it, with
// names compared without case.
bool HostPlatform::CancelAtRestart(const std::string& from) {
  for (auto it = delayedReplaces_.begin(); it != delayedReplaces_.end(); ++it) {
    if (SameTextNoCase(it->first, from)) {
      delayedReplaces_.erase(it);
      return true;
    }
  }
  for (auto it = delayedDeletes_.begin(); it != delayedDeletes_.end(); ++it) {
    if (SameTextNoCase(*it, from)) {
      delayedDeletes_.erase(it);
      return true;
    }
  }
  return false;
}

// Replacements run before deletions, each failure is ignored, and both lists are emptied, so a
// second call does nothing.
void HostPlatform::CarryOutRestart() {
  // Nothing runs before the system's own operations: every program has ended.
  switches_.runningImages.clear();
  for (const auto& [from, to] : delayedReplaces_) {
    const std::string hostFrom = MapPath(from), hostTo = MapPath(to);
    if (!hostFrom.empty() && !hostTo.empty()) std::rename(hostFrom.c_str(), hostTo.c_str());
  }
  for (const std::string& path : delayedDeletes_) {
    const std::string host = MapPath(path);
    if (!host.empty()) ::remove(host.c_str());  // a folder only when empty, as the system does
  }
  delayedReplaces_.clear();
  delayedDeletes_.clear();
}

// Rewrites the whole file: lines are read without their "\r", the section and key are matched
// without case and without blanks at their ends, and every line is written back ending in "\r\n".
// A missing file reads as empty and gets the section and entry appended.
bool HostPlatform::WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                                      const std::string& value) {
  const std::string host = MapPath(file);
  if (host.empty() || FolderExists(file)) return false;
  std::vector<std::string> lines;
  {
    std::ifstream in(host, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  const std::string entry = key + "=" + value;
  const std::string wantedSection = FoldCase(section), wantedKey = FoldCase(Trim(key));
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string t = Trim(lines[i]);
    if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string::npos &&
        FoldCase(Trim(t.substr(1, t.find(']') - 1))) == wantedSection) {
      break;
    }
  }
  if (i == lines.size()) {
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  } else {
    // insertAt follows the section's last entry line, not any trailing blank or ';' lines.
    // Example: "[s]", "a=1", "", "[t]" with key b and value 2 gives "[s]", "a=1", "b=2", "",
    // "[t]".
    std::size_t insertAt = i + 1;
    bool replaced = false;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      const std::string t = Trim(lines[j]);
      if (!t.empty() && t.front() == '[') break;
      if (t.empty() || t.front() == ';') continue;
      insertAt = j + 1;
      const auto eq = t.find('=');
      if (eq != std::string::npos && FoldCase(Trim(t.substr(0, eq))) == wantedKey) {
        // The key keeps its spelling, as the system's writer does.
        lines[j] = Trim(t.substr(0, eq)) + "=" + value;
        replaced = true;
        break;
      }
    }
    if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
  }
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
  out.close();
  // The result is the stream's state after closing, so a failed open or write gives false.
  return static_cast<bool>(out);
}
