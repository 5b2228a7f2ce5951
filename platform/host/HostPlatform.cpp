#include "platform/host/HostPlatform.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "platform/host/HostInternal.h"

namespace hostfs {

std::string ShareKey(const std::string& hostPath) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(hostPath, ec), ec);
  return ec ? hostPath : p.string();
}

std::string SystemMessage(int err) { return std::strerror(err); }

namespace {

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Converts strictly: false, and out left undefined, when any byte of text does not convert.
bool Convert(const std::string& text, const char* to, const char* from, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* put = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = ::iconv(cd, &in, &inLeft, &put, &outLeft);
  ::iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  return true;
}

// Applies convert to each level of a "/"-separated path; "/" is never a Shift-JIS trail byte.
template <typename F>
std::string EachLevel(const std::string& path, F convert) {
  std::string result;
  std::size_t from = 0;
  while (true) {
    const std::size_t slash = path.find('/', from);
    result += convert(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) return result;
    result += '/';
    from = slash + 1;
  }
}

}  // namespace

namespace {

NameSource ByEncoding(const std::string& hostLevel, std::string& sjis) {
  if (IsAscii(hostLevel)) {
    sjis = hostLevel;
    return NameSource::Native;
  }
  std::string utf32;
  if (Convert(hostLevel, "UTF-32LE", "UTF-8", utf32)) {
    // Valid UTF-8 is read as UTF-8, even where its bytes would also read as Shift-JIS.
    if (Convert(hostLevel, "CP932", "UTF-8", sjis)) return NameSource::Native;
    sjis = hostLevel;
    return NameSource::Unconvertible;
  }
  sjis = hostLevel;
  std::string ignored;
  return Convert(hostLevel, "UTF-8", "CP932", ignored) ? NameSource::ShiftJisBytes : NameSource::Unconvertible;
}

}  // namespace

NameSource FromHostLevel(const std::string& hostLevel, std::string& sjis) {
  const NameSource source = ByEncoding(hostLevel, sjis);
  // Linux allows in a name what Windows takes for a separator, a drive, a stream, a wildcard or
  // nothing at all: inside the program such a name would be several levels or another file
  // ("..\..\etc\os-release" climbs out of its folder), so it is no name Windows could hold.
  if (source != NameSource::Unconvertible && ForbiddenNameCharAt(sjis) != std::string::npos) {
    return NameSource::Unconvertible;
  }
  return source;
}

std::string FromHostName(const std::string& hostPath) {
  return EachLevel(hostPath, [](const std::string& level) {
    std::string sjis;
    FromHostLevel(level, sjis);
    return sjis;
  });
}

std::string ToHostLevel(const std::string& sjisLevel) {
  std::string utf8;
  return IsAscii(sjisLevel) || !Convert(sjisLevel, "UTF-8", "CP932", utf8) ? sjisLevel : utf8;
}

std::string ToHostName(const std::string& sjis) { return EachLevel(sjis, ToHostLevel); }

std::string TerminalText(const std::string& sjis, bool path) {
  std::string text = sjis;
  bool controls = false;  // in a path: a name Windows forbids, whose bytes must not reach the terminal
  for (std::size_t i = 0; path && i < text.size(); i += CharLengthAt(text, i)) {
    if (text[i] == '\\') text[i] = '/';  // a separator, never the trail byte of a character
    if (static_cast<unsigned char>(text[i]) < 0x20) controls = true;
  }
  if (IsAscii(text) && !controls) return text;
  std::string shown;
  if (!controls && Convert(text, "UTF-8", "CP932", shown)) return shown;  // the usual case, in one call
  shown.clear();
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = CharLengthAt(text, i);
    std::string utf8;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80 && !(path && c < 0x20)) {
      shown += text[i];
    } else if (c >= 0x80 && Convert(text.substr(i, len), "UTF-8", "CP932", utf8)) {
      shown += utf8;
    } else {
      // Not a character of code page 932, or a control character in a path: its bytes in hex,
      // the lead byte of a broken pair alone so that the byte after it gets its own turn.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
      shown += hex;
      i += 1;
      continue;
    }
    i += len;
  }
  return shown;
}

bool ToUtf16(const std::string& sjis, std::u16string& wide) {
  wide.clear();
  std::string out;
  if (!Convert(sjis, "UTF-16LE", "CP932", out)) return false;
  for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(out[i]) | (static_cast<unsigned char>(out[i + 1]) << 8)));
  }
  return true;
}

}  // namespace hostfs

namespace {

// A Windows 7 machine with one user, "User", and the system on drive C:. CSIDL 3 (the control
// panel) is a virtual folder without a file-system path.
const std::map<int, std::string>& DefaultSpecialFolders() {
  static const std::map<int, std::string> folders = [] {
    const std::string user = "C:\\Users\\User";
    const std::string roaming = user + "\\AppData\\Roaming";
    const std::string menu = roaming + "\\Microsoft\\Windows\\Start Menu";
    const std::string allMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu";
    return std::map<int, std::string>{
        {0, user + "\\Desktop"},                 // CSIDL_DESKTOP
        {2, menu + "\\Programs"},                // CSIDL_PROGRAMS
        {3, ""},                                 // CSIDL_CONTROLS
        {5, user + "\\Documents"},               // CSIDL_PERSONAL
        {7, menu + "\\Programs\\Startup"},       // CSIDL_STARTUP
        {9, roaming + "\\Microsoft\\Windows\\SendTo"},  // CSIDL_SENDTO
        {11, menu},                              // CSIDL_STARTMENU
        {16, user + "\\Desktop"},                // CSIDL_DESKTOPDIRECTORY
        {22, allMenu},                           // CSIDL_COMMON_STARTMENU
        {23, allMenu + "\\Programs"},            // CSIDL_COMMON_PROGRAMS
        {24, allMenu + "\\Programs\\Startup"},   // CSIDL_COMMON_STARTUP
        {25, "C:\\Users\\Public\\Desktop"},      // CSIDL_COMMON_DESKTOPDIRECTORY
        {26, roaming},                           // CSIDL_APPDATA
        {28, user + "\\AppData\\Local"},         // CSIDL_LOCAL_APPDATA
        {35, "C:\\ProgramData"},                 // CSIDL_COMMON_APPDATA
        {36, "C:\\Windows"},                     // CSIDL_WINDOWS
        {37, "C:\\Windows\\system32"},           // CSIDL_SYSTEM
        {38, "C:\\Program Files"},               // CSIDL_PROGRAM_FILES
        {43, "C:\\Program Files\\Common Files"},  // CSIDL_PROGRAM_FILES_COMMON
    };
  }();
  return folders;
}

bool StartsWith(const std::string& s, char c) { return !s.empty() && s[0] == c; }

}  // namespace

HostPlatform::HostPlatform(std::string sandboxRoot)
    : sandbox_(std::move(sandboxRoot)), specialFolders_(DefaultSpecialFolders()) {}

HostPlatform::~HostPlatform() = default;

std::string ProgramPathFromHost(const std::string& hostPath) { return hostfs::FromHostName(hostPath); }

std::string HostPlatform::MapPath(const std::string& path) const {
  std::string rest = path;
  // Relative Windows paths follow the current folder once one is set; a path beginning with "/"
  // is a host path and stays as it is.
  if (!currentFolder_.empty() && DrivePart(path).empty() && !StartsWith(path, '/')) {
    rest = StartsWith(path, '\\') ? DrivePart(currentFolder_) + path : WithTrailingBackslash(currentFolder_) + path;
  }
  std::string prefix;
  const std::string drive = DrivePart(rest);
  if (drive.size() == 2) {  // "X:"
    if (sandbox_.empty()) return std::string();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    prefix = sandbox_ + "/" + std::string(1, letter);
    rest = rest.substr(2);
    if (!rest.empty() && rest[0] != '\\') rest = "\\" + rest;
  } else if (!drive.empty()) {  // a network path has no host counterpart
    return std::string();
  }
  // Level by level: a level of the program path names the host entry spelt in UTF-8, or, when
  // only that exists, the one spelt in the level's own Shift-JIS bytes (a trail byte 0x5C is part
  // of its character, never a separator). Where both exist the UTF-8 one is taken; listings report
  // the pair, which never reaches a pack.
  std::string host = prefix;
  std::string level;
  const auto addLevel = [&host, &level] {
    std::string spelt = hostfs::ToHostLevel(level);
    struct stat st {};
    if (spelt != level && ::lstat((host + spelt).c_str(), &st) != 0 && ::lstat((host + level).c_str(), &st) == 0) {
      spelt = level;
    }
    host += spelt;
    level.clear();
  };
  for (std::size_t i = 0; i < rest.size();) {
    const std::size_t len = CharLengthAt(rest, i);
    if (len == 1 && (rest[i] == '\\' || rest[i] == '/')) {
      addLevel();
      host += '/';
    } else {
      level.append(rest, i, len);
    }
    i += len;
  }
  addLevel();
  return host;
}

void HostPlatform::SetAttributes(const std::string& path, std::uint32_t attributes) {
  attributeOverrides_[hostfs::ShareKey(MapPath(path))] = attributes;
}

bool HostPlatform::Listed(const std::string& path, const std::vector<std::string>& paths) const {
  if (paths.empty()) return false;  // the usual case: spares the path's canonical form
  const std::string host = MapPath(path);
  if (host.empty()) return false;
  const std::string key = hostfs::ShareKey(host);
  for (const std::string& listed : paths) {
    const std::string listedHost = MapPath(listed);
    if (listedHost.empty()) continue;
    const std::string listedKey = hostfs::ShareKey(listedHost);
    if (key == listedKey) return true;
    const bool below = !listed.empty() && (listed.back() == '\\' || listed.back() == '/');
    if (below && key.size() > listedKey.size() && key.compare(0, listedKey.size(), listedKey) == 0 &&
        (key[listedKey.size()] == '/' || listedKey.back() == '/')) {
      return true;
    }
  }
  return false;
}

std::int64_t HostPlatform::WriteLimit(const std::string& path) const {
  for (const auto& [listed, limit] : switches_.writeLimits) {
    if (Listed(path, {listed})) return limit;
  }
  return -1;
}

bool HostPlatform::DriveFolderExists(char letter) const {
  struct stat st {};
  return !sandbox_.empty() && ::stat((sandbox_ + "/" + std::string(1, letter)).c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}
