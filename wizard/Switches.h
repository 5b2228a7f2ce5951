// The switches of an installer or uninstaller start, for runs with no one at the screen:
//
//   /S or /SILENT         no window at all
//   /D=folder             the destination page's folder; the value runs up to the next argument
//                         that starts with "/", so a folder with blanks works quoted or not
//   /TYPE=n               the install type's index (0 is the first)
//   /SHORTCUTS=list       a comma list of programs, desktop, startup, allusers (empty: none)
//   /LOG=file             the log of the run
//   /NORESTART            never restart the system
//
// Names ignore case. Anything else is refused (the run then ends with exitcode::kBadSwitch).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct TShortcutSwitches {
  bool programs = false;
  bool desktop = false;
  bool startup = false;
  bool allUsers = false;
};

struct TSwitches {
  bool silent = false;
  std::optional<std::string> folder;            // /D=
  std::optional<int> type;                      // /TYPE=
  std::optional<TShortcutSwitches> shortcuts;   // /SHORTCUTS= (absent: the settings' ticks)
  std::optional<std::string> logPath;           // /LOG=
  bool noRestart = false;
  // Empty when every argument was understood; else the first one that was not, as given.
  std::string refused;
};

// Reads args[first ...] (argument 0 is the program; a relaunched copy's own "-remote" arguments
// come before first).
TSwitches ParseSwitches(const std::vector<std::string>& args, std::size_t first);
