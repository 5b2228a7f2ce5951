// The checks of the destination folder before an installation, in the wizard's order: a folder
// the installer accepts, room on its drive (refused below a small margin, asked about below a
// comfortable one), then making it and installing over an existing product folder, each asked.
#pragma once

#include <optional>

#include "wizard/PageContext.h"
#include "wizard/Prompts.h"

// TargetDir is first made absolute with a trailing backslash. Nothing when the installation may
// go on; otherwise why not, as an exit code: exitcode::kFailed for a folder the installer does not
// accept, exitcode::kDiskFull for too little room, exitcode::kCancelled for a question answered no.
std::optional<int> CheckDestination(PageContext& ctx, IPrompts& prompts);
