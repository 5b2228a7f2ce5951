// The checks of the destination folder before an installation, in the wizard's order: a folder
// the installer accepts, room on its drive (refused below a small margin, asked about below a
// comfortable one), then making it and installing over an existing product folder, each asked.
#pragma once

#include <optional>

#include "wizard/PageContext.h"
#include "wizard/Prompts.h"

// The chosen TargetDir must be a path from a drive's root (IsDriveRootedPath); it is then made absolute (its
// dots resolved) with a trailing backslash. Nothing when the installation may go on; otherwise why
// not, as an exit code: exitcode::kBadSwitch for a folder that is not from a drive's root (what
// /D= gave, unattended; the page shows the notice of any folder it refuses), exitcode::kFailed for a folder the installer does not accept, exitcode::kDiskFull for too little room, exitcode::kCancelled for a question answered no.
std::optional<int> CheckDestination(PageContext& ctx, IPrompts& prompts);
