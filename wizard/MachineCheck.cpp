#include "wizard/MachineCheck.h"

#include "engine/uAdminiCheck.h"

namespace {

TMachineVerdict NeedsRights(PageContext& ctx) {
  ctx.Services.Log.Line("administrator rights are needed");
  ctx.State.ExitCode = exitcode::kAdminNeeded;
  return TMachineVerdict::NoRights;
}

}  // namespace

TMachineVerdict CheckMachineForInstall(PageContext& ctx) {
  switch (ProbeInstallState(ctx.Setting(key::KeyName))) {
    case kProbeNoRights: return NeedsRights(ctx);
    case kProbeRegistered:
      ctx.Services.Log.Line("the product is registered already");
      return TMachineVerdict::AlreadyInstalled;
    default: return TMachineVerdict::GoOn;
  }
}

TMachineVerdict CheckMachineForRemoval(PageContext& ctx, IPrompts& prompts) {
  switch (ProbeInstallState(ctx.Setting(key::KeyName))) {
    case kProbeNoRights: return NeedsRights(ctx);
    case kProbeMayInstall:
      // The product's key is gone: what the record names may be removed all the same.
      return prompts.Confirm(question::kNoRegistryRemoveAnyway) ? TMachineVerdict::GoOn : TMachineVerdict::Declined;
    default: return TMachineVerdict::GoOn;
  }
}
