// Drives, clock, version, rights, random bytes, named locks and the registry object of the host
// platform.
#include <sys/random.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "platform/host/HostPlatform.h"

namespace {

constexpr std::uint32_t kAdministrators = 544;  // DOMAIN_ALIAS_RID_ADMINS
constexpr std::uint32_t kUsers = 545;           // DOMAIN_ALIAS_RID_USERS
constexpr unsigned long kAccessDenied = 5;      // ERROR_ACCESS_DENIED

// The upper-case drive letter of a root such as "c:\"; 0 when it has none.
char DriveLetter(const std::string& root) {
  const std::string drive = DrivePart(root);
  // Only a two-character drive part yields a letter.
  if (drive.size() != 2) return 0;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

}  // namespace

int HostPlatform::DriveType(const std::string& root) {
  // Checked before the letter, since a longer drive part has none.
  if (DrivePart(root).size() > 2) return drive::Remote;  // \\server\share
  const char letter = DriveLetter(root);
  if (!letter) return drive::NoRootDir;
  // A type set in the switches wins; otherwise an existing drive folder makes the drive Fixed.
  if (auto it = switches_.driveTypes.find(letter); it != switches_.driveTypes.end()) return it->second;
  return DriveFolderExists(letter) ? drive::Fixed : drive::NoRootDir;
}

std::uint32_t HostPlatform::LogicalDrives() {
  if (switches_.logicalDrives) return *switches_.logicalDrives;
  std::uint32_t mask = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto it = switches_.driveTypes.find(letter);
    const bool typed = it != switches_.driveTypes.end() && it->second > drive::NoRootDir;
    // Bit 0 stands for A, so drives C and D give 0x0C; a letter typed NoRootDir still counts when
    // its folder exists.
    if (typed || DriveFolderExists(letter)) mask |= 1u << (letter - 'A');
  }
  return mask;
}

std::int64_t HostPlatform::DiskFree(int driveNumber) {
  char letter = 0;
  // Drive 0 means the current folder's drive, and 1 to 26 mean A to Z, so 3 is C; any other number
  // fails with -1.
  if (driveNumber == 0) {
    letter = DriveLetter(CurrentFolder());
  } else if (driveNumber >= 1 && driveNumber <= 26) {
    letter = static_cast<char>('A' + driveNumber - 1);
  }
  if (!letter) return -1;
  // A drive without a medium fails the query, after the system's disk prompt unless it is off.
  if (LacksMedium(std::string(1, letter) + ":\\")) return -1;
  if (auto it = switches_.freeSpace.find(letter); it != switches_.freeSpace.end()) return it->second;
  return DriveFolderExists(letter) ? switches_.defaultFreeSpace : -1;
}

std::uint32_t HostPlatform::SetErrorMode(std::uint32_t mode) {
  const std::uint32_t previous = errorMode_;
  errorMode_ = mode;
  return previous;
}

bool HostPlatform::LacksMedium(const std::string& path) {
  if (switches_.noMedium.empty()) return false;
  const char letter = DriveLetter(FullPath(path));
  if (!letter || switches_.noMedium.find(letter) == std::string::npos) return false;
  constexpr std::uint32_t kFailCriticalErrors = 0x0001;  // SEM_FAILCRITICALERRORS
  // Each refused query counts one more box while the fail bit is clear.
  if (!(errorMode_ & kFailCriticalErrors)) ++criticalErrorBoxes_;
  return true;
}

TLocalTime HostPlatform::LocalNow() {
  // A fixed time from the switches replaces the real clock.
  if (hasLocalNow_) return localNow_;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // Milliseconds come from the epoch count modulo 1000, as std::tm holds none.
  const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms};
}

std::uint32_t HostPlatform::TickCount() {
  // Returns the value before advancing, so the first call gives the starting count; the unsigned
  // counter wraps.
  const std::uint32_t now = ticks_;
  ticks_ += tickAdvance_;
  return now;
}

// The clock is the host's own: sleeping only moves it, so that tests that wait run at once.
void HostPlatform::Sleep(std::uint32_t milliseconds) { ticks_ += milliseconds; }

OsVersion HostPlatform::Version() { return switches_.version; }

bool HostPlatform::SameTextLocale(const std::string& a, const std::string& b) { return SameTextNoCase(a, b); }

namespace {

// Process-wide, shared by every HostPlatform, so a lock held through one platform refuses the same
// name on another; names match exactly, case included.
std::mutex lockNamesMutex;
std::set<std::string> heldLockNames;

class HostNamedLock final : public INamedLock {
 public:
  explicit HostNamedLock(std::string name) : name_(std::move(name)) {}
  ~HostNamedLock() override {
    std::lock_guard<std::mutex> guard(lockNamesMutex);
    // Frees the name so the next HoldNamedLock of it succeeds.
    heldLockNames.erase(name_);
  }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<INamedLock> HostPlatform::HoldNamedLock(const std::string& name, std::string* where) {
  // Set even when the lock is refused.
  if (where) *where = "Global\\";
  std::lock_guard<std::mutex> guard(lockNamesMutex);
  if (!heldLockNames.insert(name).second) return nullptr;
  return std::make_unique<HostNamedLock>(name);
}

namespace {

class HostNamedSignal final : public INamedSignal {
 public:
  HostNamedSignal(std::string name, std::vector<std::string>& raised, std::map<std::string, int>& handles)
      : name_(std::move(name)), raised_(raised), handles_(handles) {
    // Counts open handles per name in the platform's map; the signal keeps references to it and
    // must not outlive the platform.
    ++handles_[name_];
  }
  ~HostNamedSignal() override {
    // The name leaves the map with its last handle, after which CreateNamedSignal may make it
    // again.
    if (--handles_[name_] == 0) handles_.erase(name_);
  }
  void Raise() override { raised_.push_back(name_); }

 private:
  std::string name_;
  std::vector<std::string>& raised_;
  std::map<std::string, int>& handles_;
};

}  // namespace

std::unique_ptr<INamedSignal> HostPlatform::CreateNamedSignal(const std::string& name) {
  // Create fails while any handle of the name is open, and Open fails while none is.
  if (signalHandles_.count(name)) return nullptr;
  return std::make_unique<HostNamedSignal>(name, raisedSignals_, signalHandles_);
}

std::unique_ptr<INamedSignal> HostPlatform::OpenNamedSignal(const std::string& name) {
  if (!signalHandles_.count(name)) return nullptr;
  return std::make_unique<HostNamedSignal>(name, raisedSignals_, signalHandles_);
}

void HostPlatform::SetCommandLineArguments(std::vector<std::string> args) {
  commandLine_.clear();
  for (const std::string& arg : args) {
    if (!commandLine_.empty()) commandLine_ += ' ';
    // Empty arguments and ones with a space or tab are quoted, so {"a b", ""} becomes "a b" and ""
    // in quotes, joined by a space.
    const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    commandLine_ += quote ? "\"" + arg + "\"" : arg;
  }
  arguments_ = std::move(args);
}

void HostPlatform::SetCommandLine(std::string text) {
  arguments_.clear();
  bool inArgument = false, quoted = false;
  std::size_t backslashes = 0;
  // Backslashes are counted until the next character decides their meaning.
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      if (!inArgument) arguments_.emplace_back();
      inArgument = true;
      continue;
    }
    if (c == '"') {
      if (!inArgument) arguments_.emplace_back();
      inArgument = true;
      // Before a quote each pair of backslashes gives one; an odd one left makes the quote
      // literal, so a, three backslashes, a quote, b gives a, one backslash, quote, b.
      arguments_.back().append(backslashes / 2, '\\');
      if (backslashes % 2) arguments_.back() += '"';
      else quoted = !quoted;
      backslashes = 0;
      continue;
    }
    // Backslashes not followed by a quote are kept as they are.
    if (inArgument) arguments_.back().append(backslashes, '\\');
    backslashes = 0;
    if ((c == ' ' || c == '\t') && !quoted) {
      inArgument = false;
    } else {
      if (!inArgument) arguments_.emplace_back();
      inArgument = true;
      arguments_.back() += c;
    }
  }
  // Flushes backslashes pending at the end of the text.
  if (inArgument) arguments_.back().append(backslashes, '\\');
  // The raw text is kept as given, unlike SetCommandLineArguments, which builds it.
  commandLine_ = std::move(text);
}

bool HostPlatform::WaitForProcessEnd(std::uint32_t processId, std::uint32_t) {
  // Records the id and reports the process ended at once, whatever the timeout.
  processesWaitedFor_.push_back(processId);
  return true;
}

void HostPlatform::RandomBytes(void* buffer, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    // getrandom gives at most 32 MiB a call and may be cut short by a signal.
    const ssize_t got = getrandom(bytes, count, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Any error but an interruption ends the fill with an EOSError carrying errno.
      throw EOSError(std::strerror(errno), static_cast<unsigned long>(errno));
    }
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
}

std::string HostPlatform::NewGuid() {
  std::uint8_t b[16];
  RandomBytes(b, sizeof b);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4: random
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // the standard variant
  // 38 characters of braces, 32 hex digits and 4 dashes, plus the terminator.
  char text[39];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::optional<std::string> HostPlatform::EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // A variable set to an empty value gives an empty string, not nullopt.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool HostPlatform::TokenHasGroup(std::uint32_t groupRid) {
  if (!switches_.tokenReadable) throw EOSError("Access is denied", kAccessDenied);
  // Users is always held, Administrators only with the switch, and any other group never.
  return groupRid == kUsers || (groupRid == kAdministrators && switches_.administrator);
}

std::unique_ptr<IRegistry> HostPlatform::OpenRegistry(std::uint32_t access) {
  if (!switches_.registryAvailable) return nullptr;
  // Each call gives a fresh object over the one shared registry_, so values written through one
  // are seen by the others.
  return MakeHostRegistry(registry_, switches_, access);
}
