/*
 * Turns the program's Shift-JIS text into timestamped UTF-8 log lines and opens the log file in
 * one of two ways. OpenNamed checks an administrator's path for links, holds its folder and
 * replaces a plain file; OpenNew tries DefaultLogPath names in turn. Both make the file through
 * Create, which sets file_ and path_ only when the new file and its byte-order mark are written.
 * Line writes only after one of them has opened the file; otherwise it drops the text. Line also
 * drops file_ at the first write error, so every later line is skipped.
 */
#include "wizard/RunLog.h"


#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "platform/LinkBelow.h"

namespace {

// Picks 1 to 4 bytes by the code point's range: U+3042 is below 0x10000, so it becomes E3 81 82.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// value in at least width decimal digits, zeros in front (the C library's formatting would bring
// its whole printf into the program).
std::string Digits(int value, std::size_t width) {
  // Negative values print as 0, and longer numbers are never cut: Digits(7, 3) is "007",
  // Digits(12345, 4) is "12345".
  std::string text = std::to_string(value < 0 ? 0 : value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::string LogTimeText(const TLocalTime& t) {
  return Digits(t.year, 4) + "-" + Digits(t.month, 2) + "-" + Digits(t.day, 2) + " " + Digits(t.hour, 2) + ":" +
         Digits(t.minute, 2) + ":" + Digits(t.second, 2) + "." + Digits(t.millisecond, 3);
}

std::string LogText(const std::string& sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    // One whole character per step, so a lead and trail byte are converted together and never
    // split.
    const std::size_t len = CharLengthAt(sjis, i);
    const std::string one = sjis.substr(i, len);
    std::u16string wide;
    if (static_cast<unsigned char>(sjis[i]) < 0x80) {
      out += sjis[i];
    } else if (Platform().ToUtf16(one, wide) && !wide.empty()) {
      for (char16_t c : wide) AppendUtf8(c, out);  // code page 932 holds no surrogate pairs
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      // One "\xNN" per byte of the character, high nibble first: byte 0xA0 becomes "\xA0".
      for (unsigned char b : one) out += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
    }
    i += len;
  }
  return out;
}

bool TRunLog::Create(const std::string& path) {
  try {
    // CreateNew fails when anything already has the name; the open and the mark's write both throw
    // EStreamError, and the catch leaves file_ empty and path_ unchanged.
    file_ = Platform().OpenFile(path, FileMode::CreateNew, FileShare::DenyWrite);
    static const std::uint8_t kBom[] = {0xEF, 0xBB, 0xBF};
    file_->Write(kBom, sizeof kBom);
    path_ = path;
  } catch (const EStreamError&) {
    file_.reset();
  }
  return file_ != nullptr;
}

std::string TRunLog::OpenNamed(const std::string& path) {
  const std::string drive = DrivePart(path);
  const std::string folder = FolderPartAtBackslash(path);
  // Refused unless the drive is followed by a backslash and a file name comes after the folder.
  if (drive.empty() || path.size() <= drive.size() || path[drive.size()] != '\\' || NamePart(path).empty()) {
    return "not a full path of a file";
  }
  const std::string root = drive + "\\";
  const std::string below = path.substr(root.size());
  std::string link = FirstLinkBelow(root, below);
  if (link.empty()) {
    // A log directly in the drive's root needs no folders made.
    if (folder.size() > root.size()) Platform().CreateFolders(folder);
    folder_ = Platform().HoldFolder(folder);
    if (!folder_) return "its folder cannot be opened, or is a link or junction: " + folder;
    // Held, the folder and those above it can no longer be renamed: what is seen now stays.
    link = FirstLinkBelow(root, below);
  }
  if (!link.empty()) {
    // Every refusal lets the held folder go, so a failed open holds nothing.
    folder_.reset();
    return "a link or junction on the way: " + link;
  }
  const std::uint32_t a = Platform().Attributes(path);
  // attr::Invalid means nothing has the name yet, so there is nothing to remove.
  if (a != attr::Invalid && (a & attr::Directory)) {
    folder_.reset();
    return "a folder has the name";
  }
  // Only the plain file checked through its own handle goes; a link put in its place meanwhile
  // stays, and the new file then cannot be made.
  if (a != attr::Invalid && Platform().RemoveEntry(path, false) != RemoveOutcome::Removed) {
    folder_.reset();
    return "the file there cannot be replaced";
  }
  // A file that appeared at the name after the removal makes CreateNew fail here.
  if (!Create(path)) {
    folder_.reset();
    return "the file cannot be made";
  }
  // The empty reason is the success result that callers test for.
  return std::string();
}

bool TRunLog::OpenNew(const std::string& folder, const std::string& keyName, const TLocalTime& now,
                      std::uint32_t processId) {
  constexpr int kAttempts = 100;
  // Attempts 0 to 99; attempt 0 has no suffix, and a taken name fails CreateNew, so the loop moves
  // on to the next suffix.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Create(DefaultLogPath(folder, keyName, now, processId, attempt))) return true;
  }
  return false;
}

void TRunLog::Line(const std::string& text) {
  if (!file_) return;
  // The time is read as each line is written, not when the log opened.
  const std::string line = LogTimeText(Platform().LocalNow()) + " " + LogText(text) + "\r\n";
  try {
    file_->Write(line.data(), line.size());
  } catch (const EStreamError&) {
    file_.reset();  // a full disk ends the log, not the run
  }
}

std::string DefaultLogPath(const std::string& tempFolder, const std::string& keyName, const TLocalTime& now,
                           std::uint32_t processId, int attempt) {
  std::string name;
  for (std::size_t i = 0; i < keyName.size();) {
    const std::size_t len = CharLengthAt(keyName, i);
    const char c = keyName[i];
    // Only single-byte characters are tested, so a Shift-JIS trail byte 0x5C is kept; controls and
    // the nine characters in the list become "_": "A:B" gives "A_B".
    if (len == 1 && (static_cast<unsigned char>(c) < 0x20 || std::string("\\/:*?\"<>|").find(c) != std::string::npos)) {
      name += '_';
    } else {
      name.append(keyName, i, len);
    }
    i += len;
  }
  // tempFolder is joined as it is, so it must end with a backslash.
  return tempFolder + name + "_" + Digits(now.year, 4) + Digits(now.month, 2) + Digits(now.day, 2) + "_" +
         Digits(now.hour, 2) + Digits(now.minute, 2) + Digits(now.second, 2) + "_" + std::to_string(processId) +
         (attempt > 0 ? "-" + std::to_string(attempt) : std::string()) + ".log";
}
