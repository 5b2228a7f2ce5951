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
  NewerInstalled,    // installer only: a newer release is registered; the wizard offers only exit,
                     // unattended ends with kNewerInstalled unless /ALLOWDOWNGRADE
  Declined,          // uninstaller only: the product's key is gone and removing all the same was declined
};

// Before an installation. The verdict is logged. A registered product's version and folder go
// into the state (InstalledVersion, InstalledOrder); its folder becomes the destination unless
// /D= named one.
TMachineVerdict CheckMachineForInstall(PageContext& ctx);
// Before a removal; when the product's key is gone, prompts asks whether to remove what the
// record names all the same.
TMachineVerdict CheckMachineForRemoval(PageContext& ctx, IPrompts& prompts);
