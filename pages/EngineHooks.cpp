/*
 * Connects the engine's notifications to the page of the run mode, and runs the engine's batches
 * within a time budget. The callbacks hold the pages and the context by reference, so these must
 * stay alive for as long as the engine may call them.
 */
#include "pages/EngineHooks.h"

#include "engine/Install.h"
#include "pages/InstallPage.h"
#include "pages/UnInstallPage.h"
#include "wizard/InstallSession.h"
#include "wizard/MediumPrompts.h"

void ConnectEngine(PageContext& ctx, TWizardPages& pages) {
  TInstall& engine = *ctx.Services.Engine;
  // In the uninstaller only the progress and undo notifications are connected, both to the removal
  // page. No install-done or disk-request callback is set.
  if (ctx.State.Mode == RunMode::Uninstaller) {
    TUnInstallPage& page = pages.Get<TUnInstallPage>();
    engine.OnProgress = [&page](TInstall&) { page.UninstallProgress(); };
    engine.OnUndoDone = [&page](TInstall&) { page.UninstallFinished(); };
    return;
  }
  TInstallPage& page = pages.Get<TInstallPage>();
  engine.OnProgress = [&page](TInstall&) { page.InstallProgress(); };
  engine.OnInstallDone = [&page](TInstall&) { page.InstallFinished(); };
  engine.OnUndoDone = [&page](TInstall&) { page.InstallUndone(); };
  engine.OnDiskRequest = [&ctx](const std::string& request) { return AskForDisk(ctx, request); };
}

void RunEngineBatch(PageContext& ctx, TWizardPages& pages, std::uint32_t budgetMs) {
  TInstall* engine = ctx.Services.Engine.get();
  if (!engine) return;
  // Outside the installer modes the engine runs the batch itself, with no session around it to
  // pass a failure on to a page.
  if (!IsInstallerMode(ctx.State.Mode)) {
    engine->RunFor(budgetMs);
    return;
  }
  // The installation's session runs the batch; a failure goes to the install page, which words it.
  ctx.Session().RunBatch(budgetMs, [&pages] { pages.Get<TInstallPage>().InstallFailed(); });
}
