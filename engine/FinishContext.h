// What the three finishing phases of an installation (registry values, shortcuts, uninstaller)
// take from the main form. The phases know no page: the progress page fills this in, runs
//
//   WriteRegistryEntries (engine/RegistryEntries.h)
//   CreateShortcuts      (engine/uShortcut.h)
//   PlaceUninstaller     (engine/UninstallerPlacement.h)
//
// in that order on one copy of the engine's record lines, and acts on their results. Messages for
// the user go through notice; the phases never show anything themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/PathParts.h"

class TMessageTable;

// Shows one notice: the text and button caption are MessageTable values as they stand (the
// caller's dialog titles it "%%%app", expands "%%%n" and shows nothing for an empty text).
using TNoticeProc = std::function<void(const std::string& text, const std::string& button)>;

struct TFinishContext {
  const TMessageTable& messages;
  // TargetDir followed by DestDirectory: the installation folder, ending with "\".
  std::string targetRoot;
  TNoticeProc notice;
  // The bytes the installation wrote: the size the system's list of programs shows.
  std::int64_t installedBytes = 0;

  // What "%%%dir" stands for: the installation folder without its trailing backslash.
  std::string InstallFolder() const { return WithoutTrailingBackslash(targetRoot); }
  void Notice(const std::string& text, const std::string& button) const {
    if (notice) notice(text, button);
  }
};
