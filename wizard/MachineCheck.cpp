/*
 * Turns the engine's install-state probe for the product's key into one verdict. When rights are
 * missing, it logs that and sets the exit code. For an installation over a registered product, it
 * stores the installed version and its order against this release, and moves the destination to
 * the installed folder unless the command line named one. For a removal whose key is gone, it asks
 * through the prompts whether to go on.
 */
#include "wizard/MachineCheck.h"

#include "common/Version.h"
#include "engine/InstalledProduct.h"
#include "engine/uAdminiCheck.h"
#include "settings/MessageTable.h"

namespace {

TMachineVerdict NeedsRights(PageContext& ctx) {
  ctx.Services.Log.Line("administrator rights are needed");
  ctx.State.ExitCode = exitcode::kAdminNeeded;
  return TMachineVerdict::NoRights;
}

// The words serve only the log line.
const char* OrderWords(TVersionOrder order) {
  switch (order) {
    case TVersionOrder::Older: return "an upgrade";
    case TVersionOrder::Same: return "a repair";
    case TVersionOrder::Newer: return "a downgrade";
    default: return "versions not compared";
  }
}

TMachineVerdict RegisteredAlready(PageContext& ctx) {
  WizardState& s = ctx.State;
  const TInstalledProduct installed = ReadInstalledProduct(ctx.Setting(key::KeyName), ctx.Setting(key::DestDirectory));
  s.InstalledVersion = installed.version;
  s.InstalledOrder = CompareVersions(installed.version, ctx.Setting(key::ProductVersion));
  ctx.Services.Log.Line("the product is registered already: version \"" + installed.version + "\", this release \"" +
                        ctx.Setting(key::ProductVersion) + "\": " + OrderWords(s.InstalledOrder));
  // An upgrade or repair goes where the product lives, unless the command line named a folder.
  if (!installed.targetDir.empty() && !s.Switches.folder) {
    ctx.ChooseDestination(installed.targetDir);
    ctx.Services.Log.Line("destination: the installed release's folder " + installed.targetDir);
  }
  // Only a newer installed release gets its own verdict. Same, older and uncompared versions all
  // give AlreadyInstalled.
  return s.InstalledOrder == TVersionOrder::Newer ? TMachineVerdict::NewerInstalled : TMachineVerdict::AlreadyInstalled;
}

}  // namespace

TMachineVerdict CheckMachineForInstall(PageContext& ctx) {
  switch (ProbeInstallState(ctx.Setting(key::KeyName))) {
    case kProbeNoRights: return NeedsRights(ctx);
    case kProbeRegistered: return RegisteredAlready(ctx);
    // Any other probe result lets the installation go on.
    default: return TMachineVerdict::GoOn;
  }
}

TMachineVerdict CheckMachineForRemoval(PageContext& ctx, IPrompts& prompts) {
  switch (ProbeInstallState(ctx.Setting(key::KeyName))) {
    case kProbeNoRights: return NeedsRights(ctx);
    case kProbeMayInstall:
      // The product's key is gone: what the record names may be removed all the same.
      return prompts.Confirm(question::kNoRegistryRemoveAnyway) ? TMachineVerdict::GoOn : TMachineVerdict::Declined;
    // A key that is present, or any other probe result, lets the removal go on.
    default: return TMachineVerdict::GoOn;
  }
}
