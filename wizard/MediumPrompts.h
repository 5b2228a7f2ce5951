// Keeping the right medium in the drive: the medium check before the wizard moves, and the disk
// request of the engine while files are copied.
#pragma once

#include <string>

#include "wizard/PageContext.h"
#include "wizard/Prompts.h"

class TMessageTable;

// Whether the install medium is there: CDCheckFile beside the started file when the settings name
// one, else the started file itself. No system box for an empty drive. Always there for a
// single-file release, whose started file the run holds.
bool IsMediumPresent(PageContext& ctx);
// Returns once the medium is present (true), or false when the user chose to quit: the program
// is then ending and the caller must stop.
bool WaitForMedium(PageContext& ctx);
// The engine's disk request ("disk,drive,source,target"), asked through prompts with the settings'
// texts and disk names: 1 to check again, 0 to give up (the install is rolled back).
int AskForOtherDisk(const TMessageTable* settings, IPrompts& prompts, const std::string& request);
