#include "engine/uShortcut.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "common/TextConvert.h"
#include "engine/UninstallRecord.h"
#include "platform/Platform.h"
#include "settings/MessageTable.h"
#include "settings/SettingKeys.h"

namespace {

constexpr int kShortcutEntries = 32;  // <family>0 to <family>31

int ShowCommand(TShowMode mode) {
  switch (mode) {
    case TShowMode::Normal: return 1;     // SW_SHOWNORMAL
    case TShowMode::Minimized: return 6;  // SW_MINIMIZE
    case TShowMode::Maximized: return 3;  // SW_SHOWMAXIMIZED
  }
  return 1;
}

struct Place {
  int userFolder;
  int allUsersFolder;
  const char* family;  // entry names: family + N
  bool menu;           // the programs menu: ShortcutMenuName below the base, folders recorded
};

constexpr Place kPrograms{csidl::Programs, csidl::CommonPrograms, key::Shortcut, true};
constexpr Place kDesktop{csidl::DesktopDirectory, csidl::CommonDesktopDirectory, key::ShortcutDesktop, false};
constexpr Place kStartup{csidl::Startup, csidl::CommonStartup, key::ShortcutStartup, false};

// The notice for a setting that would put a shortcut or a folder outside its shell folder: the
// shortcut error text, then the setting's line as it stands.
void Refused(const TFinishContext& context, const std::string& name, const std::string& value) {
  const std::string error = context.messages.Value(key::ErrorShortcut);
  context.Notice((error.empty() ? std::string() : error + "%%%n") + name + "=" + value,
                 context.messages.Value(key::ErrorOK));
}

// Makes one place's shortcuts; true when every one its entries ask for was made.
bool CreatePlace(const TFinishContext& context, const Place& place, bool allUsers, std::vector<std::string>& record) {
  const TMessageTable& messages = context.messages;
  const std::string folder = Platform().SpecialFolderPath(allUsers ? place.allUsersFolder : place.userFolder);
  const auto failed = [&] { context.Notice(messages.Value(key::ErrorShortcut), messages.Value(key::ErrorOK)); };

  bool everyOne = true;
  std::vector<std::string> entries;
  for (int n = 0; n < kShortcutEntries; ++n) {
    const std::string name = place.family + std::to_string(n);
    std::string value = messages.Value(name);
    if (value.empty()) continue;
    if (!ShortcutNameStaysInside(value)) {
      Refused(context, name, value);  // nothing of it is made or recorded
      everyOne = false;
      continue;
    }
    entries.push_back(std::move(value));
  }
  if (place.menu && !StaysInsideFolder(messages.Value(key::ShortcutMenuName))) {
    // No folder and no shortcut of the menu: they would all lie outside the programs folder.
    Refused(context, key::ShortcutMenuName, messages.Value(key::ShortcutMenuName));
    return false;
  }
  // Without a path the base would be a lone "\", the root of whatever drive is current: no
  // shortcut belongs there, and no record line may point there for the uninstaller to delete.
  bool folderMade = !folder.empty();
  const std::string base = folder + "\\";
  std::string linkFolder = base;
  if (folderMade && place.menu) {
    linkFolder += messages.Value(key::ShortcutMenuName);
    folderMade = CreateMenuFolders(base, linkFolder, record);
  } else if (folderMade) {
    folderMade = Platform().CreateFolders(base);  // a desktop folder may be missing on a fresh profile
  }
  if (!folderMade) {
    // None of the shortcuts can be saved there: each is told, as one that fails on its own would
    // be. A menu folder the settings ask for with no shortcut in it is a failure told once.
    const bool emptyMenuFolder = entries.empty() && place.menu && !folder.empty();
    for (std::size_t i = 0; i < entries.size() + (emptyMenuFolder ? 1 : 0); ++i) failed();
    return everyOne && entries.empty() && !emptyMenuFolder;
  }
  for (const std::string& value : entries) {
    if (!CreateShortcutEntry(value, linkFolder, context.InstallFolder(), record)) {
      failed();
      everyOne = false;
    }
  }
  return everyOne;
}

}  // namespace

TShortcutEntry ParseShortcutEntry(const std::string& value, const std::string& linkFolder,
                                  const std::string& installFolder) {
  const std::vector<std::string> f = SplitFields(",", value, {.minCount = 6});
  const auto dir = [&](const std::string& text) { return ReplaceAllNoCase(text, "%%%dir", installFolder); };
  TShortcutEntry entry;
  entry.linkFile = linkFolder + f[0] + ".lnk";
  entry.target = TrimControls(dir(f[1]));
  entry.arguments = dir(f[2]);
  entry.workingFolder = TrimControls(dir(f[3]));
  entry.iconFile = dir(f[4]);
  entry.description = ReplaceAllNoCase(f[5], "%%%n", "\r\n");
  return entry;
}

bool CreateShortcuts(const TFinishContext& context, const TShortcutChoices& choices,
                     std::vector<std::string>& record) {
  // Each chosen place is made even after another has failed.
  bool everyOne = true;
  if (choices.programs) everyOne &= CreatePlace(context, kPrograms, choices.allUsers, record);
  if (choices.desktop) everyOne &= CreatePlace(context, kDesktop, choices.allUsers, record);
  if (choices.startup) everyOne &= CreatePlace(context, kStartup, choices.allUsers, record);
  return everyOne;
}

std::vector<std::string> MenuFolderLevels(const std::string& base, const std::string& linkFolder) {
  const std::vector<std::string> parts = SplitFields("\\", linkFolder);
  std::vector<std::string> levels;
  std::string prefix;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    prefix += parts[i] + "\\";
    if (prefix.size() > base.size()) levels.push_back(prefix);
  }
  return levels;
}

bool CreateMenuFolders(const std::string& base, const std::string& linkFolder, std::vector<std::string>& record) {
  for (const std::string& level : MenuFolderLevels(base, linkFolder)) {
    // The levels below one that cannot be made cannot be made either.
    if (!Platform().CreateFolders(level)) return false;
    record.push_back(record::LinkLine(level));
  }
  return true;
}

bool ShortcutNameStaysInside(const std::string& value) {
  return StaysInsideFolder(SplitFields(",", value, {.minCount = 1})[0]);
}

bool CreateShortcutEntry(const std::string& value, const std::string& linkFolder, const std::string& installFolder,
                         std::vector<std::string>& record) {
  if (!ShortcutNameStaysInside(value)) return false;
  const TShortcutEntry e = ParseShortcutEntry(value, linkFolder, installFolder);
  if (!CreateShellLink(e.linkFile, e.target, e.arguments, e.workingFolder, e.description, e.iconFile, 0,
                       TShowMode::Normal)) {
    return false;
  }
  record.push_back(record::LinkLine(e.linkFile));
  return true;
}

bool CreateShellLink(const std::string& linkFile, const std::string& target, const std::string& arguments,
                     const std::string& workingFolder, const std::string& description, const std::string& iconFile,
                     int iconIndex, TShowMode showMode) {
  ShellLinkData link;
  link.target = TrimControls(target);
  link.arguments = arguments;
  link.workingFolder = TrimControls(workingFolder);
  link.description = description;
  link.iconPath = iconFile;
  link.iconIndex = iconIndex;
  link.showCommand = ShowCommand(showMode);
  return Platform().CreateShellLink(linkFile, link);
}
