// Removals through the entry itself, renames that replace, and held folders for the host platform.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/PathParts.h"
#include "platform/host/HostInternal.h"
#include "platform/host/HostPlatform.h"

namespace {

// Closes a descriptor once.
class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

class HostHeldFolder final : public IHeldFolder {
 public:
  HostHeldFolder(HostPlatform& owner, std::string key) : owner_(owner), key_(std::move(key)) {
    owner_.heldFolders_.insert(key_);
  }
  ~HostHeldFolder() override { owner_.heldFolders_.erase(owner_.heldFolders_.find(key_)); }
  HostHeldFolder(const HostHeldFolder&) = delete;
  HostHeldFolder& operator=(const HostHeldFolder&) = delete;

 private:
  HostPlatform& owner_;
  std::string key_;
};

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

RemoveOutcome HostPlatform::RemoveEntry(const std::string& path, bool folder) {
  if (beforeRemoveEntry) beforeRemoveEntry(path);
  const std::string trimmed = WithoutTrailingBackslash(path);
  // A drive root ("C:") is no entry of a folder.
  if (trimmed.empty() || trimmed.back() == ':') return RemoveOutcome::Refused;
  const std::string host = MapPath(trimmed);
  if (host.empty() || LacksMedium(path)) return RemoveOutcome::Missing;
  const std::size_t slash = host.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  const TFd dir(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (dir.Get() < 0 || ::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return RemoveOutcome::Missing;
  // A folder the tests mark as a junction is one.
  const auto over = attributeOverrides_.find(hostfs::ShareKey(host));
  const bool marked = over != attributeOverrides_.end() && (over->second & attr::ReparsePoint);
  if (marked || S_ISLNK(st.st_mode) || (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))) {
    return RemoveOutcome::NotPlain;
  }
  if (Listed(path, switches_.undeletable) || (folder && HoldsFolderAtOrBelow(host))) return RemoveOutcome::Refused;
  if (!folder && (Listed(path, switches_.readOnly) || Listed(path, switches_.runningImages) ||
                  hostfs::IsOpenHere(hostfs::IdentityOf(st)))) {
    return RemoveOutcome::Refused;
  }
  if (::unlinkat(dir.Get(), name.c_str(), folder ? AT_REMOVEDIR : 0) != 0) {
    return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::Refused;
  }
  if (!folder) links_.erase(hostfs::ShareKey(host));
  return RemoveOutcome::Removed;
}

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
  return std::make_unique<HostHeldFolder>(*this, key);
}
