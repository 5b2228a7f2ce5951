#include "engine/UndoGuards.h"

#include <vector>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "engine/RegistryEntries.h"
#include "engine/uShortcut.h"
#include "platform/Platform.h"

namespace undoguard {

namespace {

bool HasWildcards(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }


// The key path without leading backslashes, which name no level.
std::string KeyWithoutLead(const std::string& key) {
  std::size_t i = 0;
  while (i < key.size() && key[i] == '\\') ++i;
  return key.substr(i);
}

// The guards cut paths at "\\" by the text helpers' idea of a character. Windows cuts the UTF-16
// text it converts the bytes to: a byte the two took differently (a lead byte the system does not
// know, say) would hide a separator from the guards, and a level behind it would go unchecked. So
// the system's form must be valid, stay inside on its own terms, and hold exactly the separators
// the guards cut at.
bool SystemCutsTheSameLevels(const std::string& relative) {
  std::u16string wide;
  if (!Platform().ToUtf16(relative, wide) || !StaysInsideFolder(std::u16string_view(wide))) return false;
  if (wide.find_first_of(u"/*?") != std::u16string::npos) return false;
  std::size_t separators = 0;
  for (const char16_t c : wide) separators += c == u'\\' ? 1 : 0;
  return separators + 1 == PathLevels(relative).size();
}

}  // namespace

bool PlainRelativePath(const std::string& relative) {
  return !relative.empty() && StaysInsideFolder(relative) && !HasWildcards(relative) &&
         relative.find('/') == std::string::npos && SystemCutsTheSameLevels(relative);
}

bool ProductPathAllowed(const std::string& root, const std::string& relative) {
  return PlainRelativePath(relative) && NoLinkBelow(root, relative);
}

bool ShortcutPathAllowed(const std::string& path) {
  struct Place {
    int folder;
    bool folders;  // menu folders are made here
  };
  static const Place kPlaces[] = {
      {csidl::Programs, true},          {csidl::CommonPrograms, true}, {csidl::DesktopDirectory, false},
      {csidl::CommonDesktopDirectory, false}, {csidl::Startup, false},   {csidl::CommonStartup, false},
  };
  const bool folder = EndsWithBackslash(path);
  if (!folder && (path.size() < 4 || FoldCase(path.substr(path.size() - 4)) != ".lnk")) return false;
  for (const Place& place : kPlaces) {
    if (folder && !place.folders) continue;
    const std::string base = Platform().SpecialFolderPath(place.folder);
    if (base.empty()) continue;
    const std::string root = WithTrailingBackslash(base);
    if (path.size() <= root.size() || FoldCase(path.substr(0, root.size())) != FoldCase(root)) continue;
    const std::string relative = path.substr(root.size());
    if (PlainRelativePath(relative) && NoLinkBelow(root, relative)) return true;
  }
  return false;
}

bool RegistryKeyAllowed(const std::string& rootName, const std::string& keyPath, const std::string& keyName) {
  if (keyName.empty() || !SameTextNoCase(rootName, kLocalMachineName)) return false;
  return SameTextNoCase(KeyWithoutLead(keyPath), KeyWithoutLead(UninstallKeyPath(keyName)));
}

}  // namespace undoguard
