// Removals through the entry itself, renames that replace, and held folders for the host platform.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/PathParts.h"
#include "platform/host/HostInternal.h"
#include "platform/host/HostPlatform.h"

namespace {

// Closes a descriptor once.
class TFd {
 public:
  // Takes ownership of fd; a negative value, as a failed open returns, is never closed.
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // No copies, so only one object can close a given descriptor.
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// Registers key_ in the owner's heldFolders_ for exactly its own lifetime; the destructor erases
// the element found for key_, so owner_ must outlive the object.
class HostHeldFolder final : public IHeldFolder {
 public:
  HostHeldFolder(HostPlatform& owner, std::string key, std::string realPath)
      : owner_(owner), key_(std::move(key)), realPath_(std::move(realPath)) {
    owner_.heldFolders_.insert(key_);
  }
  ~HostHeldFolder() override { owner_.heldFolders_.erase(owner_.heldFolders_.find(key_)); }
  HostHeldFolder(const HostHeldFolder&) = delete;
  HostHeldFolder& operator=(const HostHeldFolder&) = delete;
  // Where the folder was when it was taken, every link on the way resolved.
  const std::string& RealPath() const { return realPath_; }

 private:
  HostPlatform& owner_;
  std::string key_;
  // The folder's realpath at the time it was held; FolderAtOrBelow compares descriptor paths
  // against it, so a folder moved later keeps its old real path here.
  std::string realPath_;
};

namespace {

// The path the system resolves an open descriptor to now.
std::string DescriptorPath(int fd) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  // readlink writes no terminating null; a result that fills the whole buffer may be cut short, so
  // it, like any failure, gives an empty path, which FolderAtOrBelow treats as outside.
  return n > 0 && static_cast<std::size_t>(n) < sizeof buffer ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The folder open under dirFd is the held folder or lies below it.
bool FolderAtOrBelow(int dirFd, const IHeldFolder& held) {
  // Every held folder on this platform is one it made.
  const auto* folder = static_cast<const HostHeldFolder*>(&held);
  const std::string path = DescriptorPath(dirFd), root = folder->RealPath();
  // The '/' test keeps siblings apart: "/data/app2" is not below "/data/app", while "/data/app/x"
  // is.
  return !path.empty() && !root.empty() &&
         (path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/'));
}

// The parent folder of a host path and the last level's name.
std::pair<std::string, std::string> ParentAndName(const std::string& host) {
  const std::size_t slash = host.find_last_of('/');
  // Examples: "name" gives (".", "name"), "/x" gives ("/", "x"), and "/a/b" gives ("/a", "b").
  return {slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash),
          slash == std::string::npos ? host : host.substr(slash + 1)};
}

}  // namespace

// Compares ShareKey forms: true when some held folder's key equals hostFolder's key or starts with
// it followed by '/', that is, when a held folder lies at or below hostFolder, so removing or
// moving hostFolder would take it away.
bool HostPlatform::HoldsFolderAtOrBelow(const std::string& hostFolder) const {
  if (heldFolders_.empty()) return false;
  const std::string key = hostfs::ShareKey(hostFolder);
  for (const std::string& held : heldFolders_) {
    if (held == key || (held.size() > key.size() && held.compare(0, key.size(), key) == 0 && held[key.size()] == '/')) {
      return true;
    }
  }
  return false;
}

RemoveOutcome HostPlatform::RemoveEntry(const std::string& path, bool folder) { return RemoveChecked(path, folder, nullptr); }

RemoveOutcome HostPlatform::RemoveEntryInside(const IHeldFolder& held, const std::string& path, bool folder) {
  return RemoveChecked(path, folder, &held);
}

// The parent is opened once, and the name is checked with fstatat and removed with unlinkat
// relative to that one descriptor, so the check and the removal both use the folder it names even
// if the parent path changes in between. NotPlain covers links, a wrong kind and a place outside
// held; Refused covers entries that the switches or open streams protect.
RemoveOutcome HostPlatform::RemoveChecked(const std::string& path, bool folder, const IHeldFolder* held) {
  if (beforeRemoveEntry) beforeRemoveEntry(path);
  const std::string trimmed = WithoutTrailingBackslash(path);
  // A drive root ("C:") is no entry of a folder.
  if (trimmed.empty() || trimmed.back() == ':') return RemoveOutcome::Refused;
  const std::string host = MapPath(trimmed);
  if (host.empty() || LacksMedium(path)) return RemoveOutcome::Missing;
  const std::size_t slash = host.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  // O_PATH suffices, because the descriptor is used only for fstatat, unlinkat and its /proc path.
  const TFd dir(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (dir.Get() < 0 || ::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return RemoveOutcome::Missing;
  // A folder the tests mark as a junction is one.
  const auto over = attributeOverrides_.find(hostfs::ShareKey(host));
  const bool marked = over != attributeOverrides_.end() && (over->second & attr::ReparsePoint);
  // The kind must match the request: a folder needs a directory and a file needs a regular file;
  // with AT_SYMLINK_NOFOLLOW a link is seen as a link and refused.
  if (marked || S_ISLNK(st.st_mode) || (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))) {
    return RemoveOutcome::NotPlain;
  }
  // Checked only when a held folder was given and checkInsideHeld is set.
  if (held && checkInsideHeld && !FolderAtOrBelow(dir.Get(), *held)) return RemoveOutcome::NotPlain;
  if (Listed(path, switches_.undeletable) || (folder && HoldsFolderAtOrBelow(host))) return RemoveOutcome::Refused;
  // A file held open by any stream of this process, matched by device and inode, stays.
  if (!folder && (Listed(path, switches_.readOnly) || Listed(path, switches_.runningImages) ||
                  hostfs::IsOpenHere(hostfs::IdentityOf(st)))) {
    return RemoveOutcome::Refused;
  }
  if (::unlinkat(dir.Get(), name.c_str(), folder ? AT_REMOVEDIR : 0) != 0) {
    // ENOENT means the entry vanished after the checks; any other failure, such as a folder that
    // is not empty, counts as a refusal.
    return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::Refused;
  }
  // links_ is keyed by ShareKey, so the removed file's record goes with it.
  if (!folder) links_.erase(hostfs::ShareKey(host));
  return RemoveOutcome::Removed;
}

// The source must be a plain regular file, not a link, that nothing here protects or holds open; a
// folder at the target fails, and rename then replaces whatever is there in one step.
bool HostPlatform::RenameReplacing(const std::string& from, const std::string& to) {
  const std::string hostFrom = MapPath(from), hostTo = MapPath(to);
  struct stat source {}, target {};
  if (hostFrom.empty() || hostTo.empty() || ::lstat(hostFrom.c_str(), &source) != 0 || !S_ISREG(source.st_mode) ||
      Listed(from, switches_.undeletable) || hostfs::IsOpenHere(hostfs::IdentityOf(source))) {
    return false;
  }
  if (::lstat(hostTo.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) return false;
    // A link at the name is replaced itself; a file there must be one the system would let go.
    if (!S_ISLNK(target.st_mode) &&
        (Listed(to, switches_.undeletable) || Listed(to, switches_.readOnly) || Listed(to, switches_.runningImages) ||
         hostfs::IsOpenHere(hostfs::IdentityOf(target)))) {
      return false;
    }
  }
  if (::rename(hostFrom.c_str(), hostTo.c_str()) != 0) return false;
  // The target name now holds the moved file, so a links_ record kept for that name no longer
  // applies.
  links_.erase(hostfs::ShareKey(hostTo));
  return true;
}

std::unique_ptr<IHeldFolder> HostPlatform::HoldFolder(const std::string& path) {
  const std::string host = MapPath(WithoutTrailingBackslash(path));
  struct stat st {};
  if (host.empty() || ::lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  const std::string key = hostfs::ShareKey(host);
  if (const auto over = attributeOverrides_.find(key); over != attributeOverrides_.end() &&
                                                       (over->second & attr::ReparsePoint)) {
    return nullptr;
  }
  char real[PATH_MAX];
  // realpath writes into a PATH_MAX buffer and resolves every link, while the key stays the
  // unresolved ShareKey that HoldsFolderAtOrBelow compares.
  if (!::realpath(host.c_str(), real)) return nullptr;
  return std::make_unique<HostHeldFolder>(*this, key, real);
}

bool HostPlatform::RenameInside(const IHeldFolder& held, const std::string& from, const std::string& to) {
  if (beforeRenameInside) beforeRenameInside(from);
  const std::string folder = FolderPartAtBackslash(from);
  // Renames only within one folder: both paths must share the same non-empty folder part, so the
  // single parent descriptor serves for both names.
  if (folder.empty() || FolderPartAtBackslash(to) != folder) return false;
  const std::string hostFrom = MapPath(from), hostTo = MapPath(to);
  if (hostFrom.empty() || hostTo.empty() || LacksMedium(from)) return false;
  const auto [parent, name] = ParentAndName(hostFrom);
  const std::string newName = ParentAndName(hostTo).second;
  const TFd dir(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (dir.Get() < 0 || ::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  if (checkInsideHeld && !FolderAtOrBelow(dir.Get(), held)) return false;
  // As RenameFile: a file open here without delete sharing, or one the system protects, stays.
  if (Listed(from, switches_.undeletable) || hostfs::IsOpenHere(hostfs::IdentityOf(st))) return false;
  // linkat refuses an existing name, so nothing is replaced even if one appeared meanwhile.
  if (::linkat(dir.Get(), name.c_str(), dir.Get(), newName.c_str(), 0) != 0) return false;
  ::unlinkat(dir.Get(), name.c_str(), 0);
  // Records that followed the old name move to the new one, so a running-image entry or links_
  // record keeps applying to the same file.
  for (std::string& running : switches_.runningImages) {
    if (MapPath(running) == hostFrom) running = to;
  }
  if (auto it = links_.find(hostfs::ShareKey(hostFrom)); it != links_.end()) {
    links_[hostfs::ShareKey(hostTo)] = it->second;
    links_.erase(it);
  }
  return true;
}

std::unique_ptr<TStream> HostPlatform::OpenPlainFileInside(const IHeldFolder& held, const std::string& path) {
  const std::string host = MapPath(path);
  if (host.empty() || LacksMedium(path)) return nullptr;
  const auto [parent, name] = ParentAndName(host);
  const TFd dir(::open(parent.c_str(), O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  // Besides being a regular file, the name must have exactly one link, so no other name inside or
  // outside the held folder shares its contents.
  if (dir.Get() < 0 || ::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_nlink != 1) {
    return nullptr;
  }
  if (checkInsideHeld && !FolderAtOrBelow(dir.Get(), held)) return nullptr;
  if (const auto over = attributeOverrides_.find(hostfs::ShareKey(host));
      over != attributeOverrides_.end() && (over->second & attr::ReparsePoint)) {
    return nullptr;
  }
  try {
    // The file is opened by name under the same descriptor that was checked; an open error becomes
    // nullptr, unlike CreateFileInside, which throws.
    return OpenFileAt(path, FileMode::OpenRead, FileShare::DenyWrite, dir.Get(), name);
  } catch (const EFileError&) {
    return nullptr;
  }
}

// Throws rather than returning null; CreateNew adds O_EXCL and O_NOFOLLOW in OpenFileAt, so an
// existing name or a link at that name makes the create fail.
std::unique_ptr<TStream> HostPlatform::CreateFileInside(const IHeldFolder& held, const std::string& path, FileShare share) {
  if (beforeCreateInside) beforeCreateInside(path);
  const std::string host = MapPath(path);
  if (host.empty()) throw EFileError("Cannot create file", path, "The path is not available on this system");
  const auto [parent, name] = ParentAndName(host);
  const TFd dir(::open(parent.c_str(), O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) throw EFileError("Cannot create file", path, hostfs::SystemMessage(errno));
  if (checkInsideHeld && !FolderAtOrBelow(dir.Get(), held)) {
    throw EFileError("Cannot create file", path, "The path leads outside the product folder");
  }
  return OpenFileAt(path, FileMode::CreateNew, share, dir.Get(), name);
}
