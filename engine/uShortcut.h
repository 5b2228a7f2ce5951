// The second finishing phase: the product's shortcuts in the programs menu, on the desktop and in
// the start-up folder, for the current user or for all users, each recorded ("link," lines) so
// that the uninstaller deletes it again.
//
// A shortcut entry ("Shortcut", "ShortcutDesktop" or "ShortcutStartup" followed by 0 ... 31) is
// split by SplitFields into six fields; missing ones are empty, later ones ignored:
//
//   1 link name      the file is link folder + name + ".lnk"
//   2 target         "%%%dir" replaced, blanks trimmed
//   3 arguments      "%%%dir" replaced
//   4 working folder "%%%dir" replaced, blanks trimmed
//   5 icon file      "%%%dir" replaced; icon index 0
//   6 description    "%%%n" becomes CR LF
//
// "%%%dir" (any letter case) is the installation folder without its trailing backslash. The
// programs-menu shortcuts go into the programs folder + ShortcutMenuName, a relative folder path
// ending with "\" (appended as it stands; empty: the programs folder itself).
#pragma once

#include <string>
#include <vector>

#include "engine/FinishContext.h"

// The four choices of the shortcut page.
struct TShortcutChoices {
  bool programs = false;  // ShortcutProgramsOn
  bool desktop = false;   // ShortcutDesktopOn
  bool startup = false;   // ShortcutStartupOn
  bool allUsers = false;  // ShortcutAllUsersOn: the all-users folders for all three places
};

enum class TShowMode { Normal, Minimized, Maximized };

// Special folders by CSIDL number, current user and all users.
namespace csidl {
constexpr int Programs = 2;
constexpr int Startup = 7;
constexpr int DesktopDirectory = 16;
constexpr int CommonPrograms = 23;
constexpr int CommonStartup = 24;
constexpr int CommonDesktopDirectory = 25;
}  // namespace csidl

// One shortcut entry, its fields treated as the table above says.
struct TShortcutEntry {
  std::string linkFile;
  std::string target;
  std::string arguments;
  std::string workingFolder;
  std::string iconFile;
  std::string description;
};
TShortcutEntry ParseShortcutEntry(const std::string& value, const std::string& linkFolder,
                                  const std::string& installFolder);

// Creates the places the choices ask for, in the order programs menu, desktop, start-up, and
// appends to record the lines of what was made: for the programs menu first one folder line per
// level of ShortcutMenuName (shallowest first), then one line per shortcut of each place, in entry
// order. True when every shortcut (and menu folder) the settings and choices ask for was made.
//
// Each shortcut that is not made gives one ErrorShortcut notice, has no record line, and the phase
// goes on with the next one and the next place:
//   - its link object cannot be had, or its file cannot be saved (the folder refuses it, an earlier
//     read-only file has the name);
//   - its folder cannot be made: then none of the place's shortcuts is tried (a menu folder the
//     settings ask for with no shortcut in it gives one notice of its own);
//   - its place's special folder has no file-system path: nothing is created or recorded there.
//
// Refused with a notice that names the setting (ErrorShortcut, a line break, then name=value), and
// nothing of them made or recorded: an entry whose link name is rooted, has a drive, a ":" or a
// ".." level, and a ShortcutMenuName of that kind (then no menu folder or menu shortcut at all).
bool CreateShortcuts(const TFinishContext& context, const TShortcutChoices& choices,
                     std::vector<std::string>& record);

// Creates every folder of linkFolder that lies deeper than base (base ends with "\") and records
// each, shallowest first, whether it existed before or not. False when a level cannot be made:
// it and the levels below it are not recorded.
bool CreateMenuFolders(const std::string& base, const std::string& linkFolder, std::vector<std::string>& record);
// The folders CreateMenuFolders makes and records, shallowest first (each ending with "\").
std::vector<std::string> MenuFolderLevels(const std::string& base, const std::string& linkFolder);

// Whether the entry's link name stays inside its link folder (not rooted, no drive, ":" or "..").
bool ShortcutNameStaysInside(const std::string& value);

// Makes the shortcut of one entry in linkFolder (ending with "\") and records its link file once
// it is saved. False, with nothing recorded, when it could not be made, and, with nothing made, for
// a link name that does not stay inside the link folder.
bool CreateShortcutEntry(const std::string& value, const std::string& linkFolder, const std::string& installFolder,
                         std::vector<std::string>& record);

// Writes one link file through the shell's link object. Blanks and control characters around
// target and workingFolder are removed; empty fields are not set (the show command always is).
// False when the link object or one of its interfaces cannot be had, or the file cannot be saved.
bool CreateShellLink(const std::string& linkFile, const std::string& target, const std::string& arguments,
                     const std::string& workingFolder, const std::string& description, const std::string& iconFile,
                     int iconIndex, TShowMode showMode);
