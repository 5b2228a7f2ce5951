#include "platform/host/HostPlatform.h"

#include <dirent.h>
#include <iconv.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"

namespace {

// --- Sharing rules between the streams of this process ------------------------------------

struct OpenRecord {
  bool read;
  bool write;
  FileShare share;
};

std::mutex shareMutex;
std::multimap<std::string, const OpenRecord*> openFiles;

bool Denies(FileShare share, bool read, bool write) {
  switch (share) {
    case FileShare::Exclusive: return read || write;
    case FileShare::DenyWrite: return write;
    case FileShare::DenyNone: return false;
  }
  return true;
}

bool Conflicts(const OpenRecord& existing, const OpenRecord& wanted) {
  return Denies(existing.share, wanted.read, wanted.write) ||
         Denies(wanted.share, existing.read, existing.write);
}

// The key under which a host file is registered: its absolute, normalised path.
std::string ShareKey(const std::string& hostPath) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(hostPath, ec), ec);
  return ec ? hostPath : p.string();
}

bool IsOpenHere(const std::string& key) {
  std::lock_guard<std::mutex> lock(shareMutex);
  return openFiles.count(key) > 0;
}

std::string SystemMessage(int err) { return std::strerror(err); }

// Names are Shift-JIS inside the program and UTF-8 on the Linux file system, so that a pack built
// here names its files as Windows will look for them. Bytes that do not convert are kept as they
// are.
std::string Convert(const std::string& text, const char* to, const char* from) {
  bool plain = true;
  for (unsigned char c : text) plain = plain && c < 0x80;
  if (plain) return text;
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* put = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = ::iconv(cd, &in, &inLeft, &put, &outLeft);
  ::iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return text;
  out.resize(out.size() - outLeft);
  return out;
}

std::string ToHostName(const std::string& sjis) { return Convert(sjis, "UTF-8", "CP932"); }
std::string FromHostName(const std::string& utf8) { return Convert(utf8, "CP932", "UTF-8"); }

class HostFileStream final : public TStream {
 public:
  HostFileStream(int fd, std::string key, OpenRecord record, std::string path)
      : fd_(fd), key_(std::move(key)), record_(record), path_(std::move(path)) {
    std::lock_guard<std::mutex> lock(shareMutex);
    openFiles.emplace(key_, &record_);
  }
  ~HostFileStream() override {
    {
      std::lock_guard<std::mutex> lock(shareMutex);
      auto range = openFiles.equal_range(key_);
      for (auto it = range.first; it != range.second; ++it) {
        if (it->second == &record_) {
          openFiles.erase(it);
          break;
        }
      }
    }
    ::close(fd_);
  }

  std::int64_t Size() const override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw EFileError("Cannot read the size of \"" + path_ + "\". " + SystemMessage(errno));
    return st.st_size;
  }
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override {
    if (position < 0) throw EFileError("Stream seek error on \"" + path_ + "\"");
    position_ = position;
  }
  std::size_t Read(void* buffer, std::size_t count) override {
    if (!record_.read) throw EFileError("Stream read error on \"" + path_ + "\": not open for reading");
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
      const ssize_t n = ::pread(fd_, out + done, count - done, position_ + static_cast<off_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EFileError("Stream read error on \"" + path_ + "\". " + SystemMessage(errno));
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
  }
  void Write(const void* buffer, std::size_t count) override {
    if (!record_.write) throw EFileError("Stream write error on \"" + path_ + "\": not open for writing");
    std::size_t done = 0;
    auto* in = static_cast<const char*>(buffer);
    while (done < count) {
      const ssize_t n = ::pwrite(fd_, in + done, count - done, position_ + static_cast<off_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EFileError("Stream write error on \"" + path_ + "\". " + SystemMessage(errno));
      }
      done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
  }
  void SetSize(std::int64_t size) override {
    if (::ftruncate(fd_, size) != 0) throw EFileError("Cannot set the size of \"" + path_ + "\". " + SystemMessage(errno));
    if (position_ > size) position_ = size;
  }

 private:
  int fd_;
  std::string key_;
  OpenRecord record_;
  std::string path_;
  std::int64_t position_ = 0;
};

std::uint32_t AttributesOf(const struct stat& st) {
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= attr::Directory;
  else if (S_ISREG(st.st_mode)) a |= attr::Archive;
  else a |= attr::Device;
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) a |= attr::ReadOnly;
  return a;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*" || pattern == "*.*") return true;
  const std::string p = FoldCase(pattern), n = FoldCase(name);
  std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::string HostPlatform::MapPath(const std::string& path) const {
  std::string rest = path;
  std::string prefix;
  const std::string drive = DrivePart(path);
  if (drive.size() == 2) {  // "X:"
    if (sandbox_.empty()) return std::string();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    prefix = sandbox_ + "/" + std::string(1, letter);
    rest = path.substr(2);
    if (!rest.empty() && rest[0] != '\\') rest = "\\" + rest;
  } else if (!drive.empty()) {  // a network path has no host counterpart
    return std::string();
  }
  for (std::size_t i = 0; i < rest.size();) {
    const std::size_t len = CharLengthAt(rest, i);
    if (len == 1 && rest[i] == '\\') rest[i] = '/';
    i += len;
  }
  return prefix + ToHostName(rest);
}

void HostPlatform::SetAttributes(const std::string& path, std::uint32_t attributes) {
  attributeOverrides_[ShareKey(MapPath(path))] = attributes;
}

std::unique_ptr<TStream> HostPlatform::OpenFile(const std::string& path, FileMode mode, FileShare share) {
  const bool create = mode == FileMode::Create;
  const std::string what = create ? "Cannot create file \"" : "Cannot open file \"";
  const std::string host = MapPath(path);
  if (host.empty()) throw EFileError(what + path + "\". The path is not available on this system");

  OpenRecord record{true, mode != FileMode::OpenRead, share};
  const std::string key = ShareKey(host);
  {
    std::lock_guard<std::mutex> lock(shareMutex);
    auto range = openFiles.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
      if (Conflicts(*it->second, record)) {
        throw EFileError(what + path + "\". The process cannot access the file because it is being used by another process");
      }
    }
  }
  int flags = record.write ? O_RDWR : O_RDONLY;
  if (create) flags |= O_CREAT | O_TRUNC;
  const int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw EFileError(what + path + "\". " + SystemMessage(errno));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw EFileError(what + path + "\". Access is denied");
  }
  return std::make_unique<HostFileStream>(fd, key, record, path);
}

std::vector<FindEntry> HostPlatform::FindFiles(const std::string& pattern) {
  std::vector<FindEntry> result;
  const std::string folder = FolderPart(pattern);
  const std::string mask = NamePart(pattern);
  const std::string hostFolder = folder.empty() ? std::string(".") : MapPath(folder);
  if (hostFolder.empty()) return result;
  DIR* dir = ::opendir(hostFolder.c_str());
  if (!dir) return result;
  while (const dirent* e = ::readdir(dir)) {
    const std::string hostName = e->d_name;
    const std::string name = FromHostName(hostName);
    if (!WildcardMatch(mask, name)) continue;
    struct stat st {};
    if (::lstat((hostFolder + "/" + hostName).c_str(), &st) != 0) continue;
    FindEntry entry;
    entry.name = name;
    entry.attributes = S_ISLNK(st.st_mode) ? attr::ReparsePoint : AttributesOf(st);
    entry.size = S_ISREG(st.st_mode) ? st.st_size : 0;
    if (auto it = attributeOverrides_.find(ShareKey(hostFolder + "/" + hostName)); it != attributeOverrides_.end()) {
      entry.attributes = it->second;
    }
    result.push_back(std::move(entry));
  }
  ::closedir(dir);
  // Linux returns names in no stable order; sort them by name ignoring case (then exactly) so
  // that two listings of the same tree agree.
  std::sort(result.begin(), result.end(), [](const FindEntry& a, const FindEntry& b) {
    const std::string fa = FoldCase(a.name), fb = FoldCase(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
  });
  return result;
}

bool HostPlatform::FileExists(const std::string& path) {
  const std::string host = MapPath(path);
  struct stat st {};
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostPlatform::FolderExists(const std::string& path) {
  std::string host = MapPath(path);
  struct stat st {};
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostPlatform::CreateFolders(const std::string& path) {
  const std::string host = MapPath(path);
  if (host.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(host, ec);
  return FolderExists(path);
}

bool HostPlatform::RemoveFile(const std::string& path) {
  const std::string host = MapPath(path);
  if (host.empty() || !FileExists(path)) return false;
  // Windows refuses to delete a file that is open without delete sharing, which no stream here
  // grants.
  if (IsOpenHere(ShareKey(host))) return false;
  return ::unlink(host.c_str()) == 0;
}

bool HostPlatform::RemoveFolder(const std::string& path) {
  const std::string host = MapPath(path);
  return !host.empty() && ::rmdir(host.c_str()) == 0;
}

std::string HostPlatform::ExecutablePath() {
  std::error_code ec;
  return FromHostName(std::filesystem::read_symlink("/proc/self/exe", ec).string());
}
