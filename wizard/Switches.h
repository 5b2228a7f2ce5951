// The switches of an installer or uninstaller start, for runs with no one at the screen:
//
//   /S or /SILENT         no window at all; a word /S or /SILENT anywhere after the program's own
//                         arguments counts, even inside a value whose quote was left open
//   /D=folder             the destination page's folder; the value runs up to the next argument
//                         that starts with "/", so a folder with blanks works quoted or not
//   /TYPE=n               the install type's index (0 is the first)
//   /SHORTCUTS=list       a comma list of programs, desktop, startup, allusers (empty: none)
//   /LOG=file             the log of the run
//   /NORESTART            never restart the system
//   /ALLOWDOWNGRADE       install over a newer release of the product (without it an unattended
//                         run ends with exitcode::kNewerInstalled and changes nothing)
//   /CLOSEAPPLICATIONS    close the applications that hold files the installation replaces
//                         (without it they stay open, and their files are replaced at the next start)
//
// Names ignore case. Anything else is refused (the run then ends with exitcode::kBadSwitch), and
// so is a value that holds a switch word (" /S", " /LOG=...": switches swallowed by a quote) and
// a quote left open.
//
// The command line is cut by this program's own rules (SplitCommandLine), not by the system's:
// those read \" as a literal quote, so /D="C:\Program Files\Tool\" /S /LOG=x would be one
// argument and the run would turn interactive. No path holds a quote, so no argument needs one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/uShortcut.h"

struct TSwitches {
  bool silent = false;
  std::optional<std::string> folder;            // /D=
  std::optional<int> type;                      // /TYPE=
  std::optional<TShortcutChoices> shortcuts;     // /SHORTCUTS= (absent: the settings' ticks)
  std::optional<std::string> logPath;           // /LOG=
  bool noRestart = false;
  bool allowDowngrade = false;                  // /ALLOWDOWNGRADE
  bool closeApplications = false;               // /CLOSEAPPLICATIONS
  // Empty when every argument was understood; else the first one that was not, as given.
  std::string refused;
};

// Reads args[first ...] (argument 0 is the program; a relaunched copy's own "-remote" arguments
// come before first).
TSwitches ParseSwitches(const std::vector<std::string>& args, std::size_t first);

// A command line cut into arguments. Blanks and tabs separate; a double quote starts or ends a
// stretch in which they do not, and is dropped. A run of backslashes before a quote stands for half
// as many, rounded up: an even run reads as the system's rules read it (so a line quoted by those
// rules, as Wine or a deployment tool writes it, reads back the same), and the odd backslash, which
// those rules would take as making the quote literal, stays a backslash and the quote closes. So
// "C:\x\" is C:\x\ and "C:\x\\" is C:\x\ too. Other backslashes are themselves. The text is
// scanned on Shift-JIS character boundaries: a trail byte 0x5C is no backslash.
struct TCommandLine {
  std::vector<std::string> args;
  std::vector<std::size_t> starts;  // where each argument begins in the text
  bool quoteLeftOpen = false;       // the last quoted stretch ran to the end of the text
};
TCommandLine SplitCommandLine(const std::string& text);

// The text of the command line from argument first on, exactly as it was written (empty when there
// are fewer arguments): what a started file hands on to its copy, which cuts it by the same rules.
std::string TextFrom(const std::string& text, const TCommandLine& line, std::size_t first);

// True when some word of text, cut at blanks and tabs only and with its quotes dropped, is /S or
// /SILENT (any case).
bool AsksForSilence(const std::string& text);

// The switches of a whole command line from argument first on: ParseSwitches over
// SplitCommandLine, with a quote left open refused, and silent whenever AsksForSilence says so for
// that part of the text, so that a run meant to be unattended never shows a window.
TSwitches ReadSwitches(const std::string& commandLine, std::size_t first);
