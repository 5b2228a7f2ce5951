/*
 * Cuts Windows paths into folder, name, drive and levels, and checks relative paths and name
 * levels. Each scan steps through the bytes by the length CharLengthAt gives for each character. A
 * byte counts as a backslash, colon, slash or dot only when it is a one-byte character, so the
 * second byte of a double-byte character never splits a path.
 */
#include "common/PathParts.h"

#include "common/uAnsiLowerCase.h"

namespace {

// Position just after the last character of path that is one of the delimiters; 0 when none.
std::size_t EndOfLastDelimiter(const std::string& path, bool colonToo) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t len = CharLengthAt(path, i);
    if (len == 1 && (path[i] == '\\' || (colonToo && path[i] == ':'))) end = i + 1;
    i += len;
  }
  return end;
}

}  // namespace

std::string FolderPart(const std::string& path) { return path.substr(0, EndOfLastDelimiter(path, true)); }

std::string FolderPartAtBackslash(const std::string& path) {
  return path.substr(0, EndOfLastDelimiter(path, false));
}

std::string NamePart(const std::string& path) { return path.substr(EndOfLastDelimiter(path, true)); }

std::string DrivePart(const std::string& path) {
  // The first byte must not be a lead byte, so the colon is a character of its own.
  if (path.size() >= 2 && !IsLeadByte(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    return path.substr(0, 2);
  }
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    // Up to the backslash that ends the share name (the second one after the leading pair).
    int seen = 0;
    for (std::size_t i = 2; i < path.size();) {
      const std::size_t len = CharLengthAt(path, i);
      // Example: \\srv\share\x returns \\srv\share. With no second backslash, as in \\srv\share,
      // the whole path is returned.
      if (len == 1 && path[i] == '\\' && ++seen == 2) return path.substr(0, i);
      i += len;
    }
    return path;
  }
  return std::string();
}

std::string WithTrailingBackslash(const std::string& path) {
  if (path.empty() || EndsWithBackslash(path)) return path;
  return path + "\\";
}

bool EndsWithBackslash(const std::string& path) {
  return !path.empty() && EndOfLastDelimiter(path, false) == path.size();
}

std::vector<std::string> PathLevels(const std::string& path) {
  std::vector<std::string> levels;
  if (path.empty()) return levels;
  std::string level;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t len = CharLengthAt(path, i);
    if (len == 1 && path[i] == '\\') {
      levels.push_back(std::move(level));
      level.clear();
    } else {
      level.append(path, i, len);
    }
    i += len;
  }
  levels.push_back(std::move(level));
  return levels;
}

std::string WithoutTrailingBackslash(const std::string& path) {
  if (path.empty() || EndOfLastDelimiter(path, false) != path.size()) return path;
  return path.substr(0, path.size() - 1);
}

bool StaysInsideFolder(const std::string& relativePath) {
  if (!relativePath.empty() && (relativePath[0] == '\\' || relativePath[0] == '/')) return false;
  // ":" is never the trail byte of a valid double-byte character: a lead byte before it hides it
  // from a scan by characters, but not from Windows, which converts the pair as two characters.
  if (relativePath.find(':') != std::string::npos) return false;
  std::size_t dots = 0;
  bool onlyDotsAndBlanks = true;
  const auto levelClimbs = [&] { return onlyDotsAndBlanks && dots >= 2; };
  for (std::size_t i = 0; i < relativePath.size();) {
    const std::size_t len = CharLengthAt(relativePath, i);
    const char c = relativePath[i];
    if (len == 1 && c == ':') return false;
    if (len == 1 && (c == '\\' || c == '/')) {
      if (levelClimbs()) return false;
      dots = 0;
      onlyDotsAndBlanks = true;
    } else if (len == 1 && c == '.') {
      ++dots;
    } else if (!(len == 1 && c == ' ')) {
      onlyDotsAndBlanks = false;
    }
    i += len;
  }
  // The last level has no separator after it, so it is checked here.
  return !levelClimbs();
}

std::size_t ForbiddenNameCharAt(const std::string& level) {
  for (std::size_t i = 0; i < level.size();) {
    // A pair whose second byte is below 0x40 is not taken as one character. The lead byte stands
    // alone and the next byte is checked on the next step, so for a lead byte followed by ":" the
    // result is 1.
    const std::size_t len =
        CharLengthAt(level, i) == 2 && static_cast<unsigned char>(level[i + 1]) >= 0x40 ? 2 : 1;
    const unsigned char c = static_cast<unsigned char>(level[i]);
    if (len == 1 && (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)) {
      return i;
    }
    i += len;
  }
  return std::string::npos;
}

bool StaysInsideFolder(std::u16string_view relativePath) {
  if (!relativePath.empty() && (relativePath[0] == u'\\' || relativePath[0] == u'/')) return false;
  std::size_t dots = 0;
  bool onlyDotsAndBlanks = true;
  for (std::size_t i = 0; i <= relativePath.size(); ++i) {
    // One virtual backslash past the end checks the last level with the same code as the others.
    const char16_t c = i < relativePath.size() ? relativePath[i] : u'\\';
    if (c == u':') return false;
    if (c == u'\\' || c == u'/') {
      if (onlyDotsAndBlanks && dots >= 2) return false;
      dots = 0;
      onlyDotsAndBlanks = true;
    } else if (c == u'.') {
      ++dots;
    } else if (c != u' ') {
      onlyDotsAndBlanks = false;
    }
  }
  return true;
}
