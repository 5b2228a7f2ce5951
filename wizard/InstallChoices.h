// What an installation was asked to be: the install type, the destination folder and the
// shortcuts. The run's context holds the one set of choices privately (wizard/PageContext.h) and
// changes it only through its Choose calls: the pages, the start-up, the machine check and the
// unattended run choose; the sessions and the pages read.
#pragma once

#include <cstdint>
#include <string>

#include "engine/uShortcut.h"

struct TInstallChoices {
  // The row of the install type list (its package block); start-up sets the settings' default.
  std::int32_t TypeIndex = 0;
  // The installer's destination folder (start-up sets the default), or the uninstaller's product
  // folder (its start-up reads it from the trailer).
  std::string TargetDir;
  // Start-up sets them from the settings, or from the command line.
  TShortcutChoices Shortcuts;
};
