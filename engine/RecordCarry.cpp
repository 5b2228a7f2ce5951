/*
 * Builds the record carry filter from the settings. It collects, case-folded, every shortcut file
 * and menu folder level the shortcut phase could make under the current user's and all users'
 * special folders. It then returns a predicate that allows each record line kind only within what
 * these settings permit. The filter owns copies of everything it reads.
 */
#include "engine/RecordCarry.h"

#include <memory>
#include <unordered_set>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "engine/UndoGuards.h"
#include "engine/uShortcut.h"
#include "platform/Platform.h"
#include "settings/MessageTable.h"
#include "settings/SettingKeys.h"

namespace {

constexpr int kShortcutEntries = 32;  // <family>0 to <family>31, as the shortcut phase reads them

// One shortcut place: its two special folder ids, the key prefix its numbered entries are read
// under, and whether ShortcutMenuName lies between the folder and the shortcuts.
struct Place {
  int userFolder;
  int allUsersFolder;
  const char* family;
  bool menu;  // the programs menu: the shortcuts go into ShortcutMenuName, whose levels are recorded
};

constexpr Place kPlaces[] = {
    {csidl::Programs, csidl::CommonPrograms, key::Shortcut, true},
    {csidl::DesktopDirectory, csidl::CommonDesktopDirectory, key::ShortcutDesktop, false},
    {csidl::Startup, csidl::CommonStartup, key::ShortcutStartup, false},
};

// Every "link" target the shortcut phase could record with these settings, folded.
std::unordered_set<std::string> LinkTargets(const TMessageTable& settings) {
  std::unordered_set<std::string> targets;
  const std::string menuName = settings.Value(key::ShortcutMenuName);
  for (const Place& place : kPlaces) {
    // A menu name that leaves its folder drops the whole programs place, both its menu levels and
    // its shortcuts, in both folders.
    if (place.menu && !StaysInsideFolder(menuName)) continue;
    for (const int csidl : {place.userFolder, place.allUsersFolder}) {
      const std::string folder = Platform().SpecialFolderPath(csidl);
      if (folder.empty()) continue;  // no shortcut is made there
      const std::string base = folder + "\\";
      const std::string linkFolder = place.menu ? base + menuName : base;
      if (place.menu) {
        for (const std::string& level : MenuFolderLevels(base, linkFolder)) targets.insert(FoldCase(level));
      }
      for (int n = 0; n < kShortcutEntries; ++n) {
        const std::string value = settings.Value(place.family + std::to_string(n));
        if (value.empty() || !ShortcutNameStaysInside(value)) continue;
        targets.insert(FoldCase(ParseShortcutEntry(value, linkFolder, std::string()).linkFile));
      }
    }
  }
  return targets;
}

}  // namespace

record::CarryFilter CarryFromSettings(const TMessageTable& settings) {
  // The set is shared, so each copy of the returned filter reads the same one.
  auto links = std::make_shared<const std::unordered_set<std::string>>(LinkTargets(settings));
  const std::string keyName = settings.Value(key::KeyName);
  return [links, keyName](const record::Line& line) {
    const std::vector<std::string>& f = line.fields;
    if (f.size() < 2) return false;
    switch (line.kind) {
      case record::Kind::Sub:
        // PathLevels cuts at every backslash, so "Tool\" gives two pieces ("Tool" and an empty
        // one) and passes, while "Vendor\Tool\" gives three and is refused.
        return f[1].empty() || (StaysInsideFolder(f[1]) && PathLevels(f[1]).size() <= 2);
      case record::Kind::File:
        return undoguard::PlainRelativePath(f[1]);
      case record::Kind::Reg:
        // A key line has three fields and a value line four; the key it names must pass the check
        // against KeyName.
        return f.size() >= 3 && undoguard::RegistryKeyAllowed(f[1], f[2], keyName);
      case record::Kind::Link:
        return links->count(FoldCase(f[1])) != 0;
      case record::Kind::Other:
        return false;
    }
    // A kind outside the listed ones carries nothing either.
    return false;
  };
}
