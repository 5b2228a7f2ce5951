#include "launcher/uConfigList.h"

#include "common/uAnsiLowerCase.h"
#include "platform/Platform.h"

namespace {

// Position of the first "=" of a line on a character boundary; npos when there is none.
std::size_t NameEnd(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); i += CharLengthAt(line, i)) {
    if (line[i] == '=') return i;
  }
  return std::string::npos;
}

}  // namespace

void TConfigList::LoadFromText(const std::string& text) {
  lines_.clear();
  const std::size_t zero = text.find('\0');
  const std::size_t n = zero == std::string::npos ? text.size() : zero;
  std::size_t start = 0;
  for (std::size_t i = 0; i < n;) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines_.push_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < n) lines_.push_back(text.substr(start, n - start));
}

bool TConfigList::LoadFromFile(const std::string& path) {
  lines_.clear();
  std::string text;
  try {
    auto stream = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
    const std::int64_t size = stream->Size();
    if (size > kMaxFileBytes) return false;
    text.resize(static_cast<std::size_t>(size));
    stream->ReadExact(text.data(), text.size());
  } catch (const EStreamError&) {
    return false;  // missing, locked or unreadable: the caller says so to the user
  }
  LoadFromText(text);
  return true;
}

std::string TConfigList::Value(const std::string& name) const {
  for (const std::string& line : lines_) {
    const std::size_t eq = NameEnd(line);
    // The program asks only for ASCII names, which no double-byte name equals under any
    // locale's case rules: ASCII folding is the whole comparison.
    if (eq != std::string::npos && SameTextNoCase(line.substr(0, eq), name)) return line.substr(eq + 1);
  }
  return std::string();
}

