// The check of the machine both front ends make before an installation or a removal goes on (the
// install-state probe of engine/uAdminiCheck.h), decided here once: the welcome pages show their
// page for the verdict, the unattended run ends or goes on by it.
#pragma once

#include "wizard/PageContext.h"
#include "wizard/Prompts.h"

enum class TMachineVerdict {
  GoOn,              // the run may go on
  NoRights,          // administrator rights are needed: the exit code is set to kAdminNeeded
  AlreadyInstalled,  // installer only: the product is registered; the wizard asks, unattended goes over it
  Declined,          // uninstaller only: the product's key is gone and removing all the same was declined
};

// Before an installation. The verdict is logged.
TMachineVerdict CheckMachineForInstall(PageContext& ctx);
// Before a removal; when the product's key is gone, prompts asks whether to remove what the
// record names all the same.
TMachineVerdict CheckMachineForRemoval(PageContext& ctx, IPrompts& prompts);
