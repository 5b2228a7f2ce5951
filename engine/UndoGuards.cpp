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

}  // namespace

bool PlainRelativePath(const std::string& relative) {
  return !relative.empty() && StaysInsideFolder(relative) && !HasWildcards(relative) &&
         relative.find('/') == std::string::npos;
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
