#include "wizard/RunLog.h"

#include <cstdio>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"

namespace {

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

}  // namespace

std::string LogTimeText(const TLocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return text;
}

std::string LogText(const std::string& sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    const std::size_t len = CharLengthAt(sjis, i);
    const std::string one = sjis.substr(i, len);
    std::u16string wide;
    if (static_cast<unsigned char>(sjis[i]) < 0x80) {
      out += sjis[i];
    } else if (Platform().ToUtf16(one, wide) && !wide.empty()) {
      for (char16_t c : wide) AppendUtf8(c, out);  // code page 932 holds no surrogate pairs
    } else {
      for (unsigned char b : one) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
      }
    }
    i += len;
  }
  return out;
}

bool TRunLog::Open(const std::string& path) {
  try {
    const std::string folder = FolderPart(path);
    if (!folder.empty()) Platform().CreateFolders(folder);
    file_ = Platform().OpenFile(path, FileMode::Create, FileShare::DenyWrite);
    static const std::uint8_t kBom[] = {0xEF, 0xBB, 0xBF};
    file_->Write(kBom, sizeof kBom);
  } catch (const EStreamError&) {
    file_.reset();
  }
  return file_ != nullptr;
}

void TRunLog::Line(const std::string& text) {
  if (!file_) return;
  const std::string line = LogTimeText(Platform().LocalNow()) + " " + LogText(text) + "\r\n";
  try {
    file_->Write(line.data(), line.size());
  } catch (const EStreamError&) {
    file_.reset();  // a full disk ends the log, not the run
  }
}

std::string DefaultLogPath(const std::string& tempFolder, const std::string& keyName, const TLocalTime& now) {
  std::string name;
  for (std::size_t i = 0; i < keyName.size();) {
    const std::size_t len = CharLengthAt(keyName, i);
    const char c = keyName[i];
    if (len == 1 && (static_cast<unsigned char>(c) < 0x20 || std::string("\\/:*?\"<>|").find(c) != std::string::npos)) {
      name += '_';
    } else {
      name.append(keyName, i, len);
    }
    i += len;
  }
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.year, now.month, now.day);
  return tempFolder + name + "_" + date + ".log";
}
