// TMainForm's first page, close rules and engine timer.
#include "app/MainForm.h"

#include <algorithm>

#include "forms/Application.h"
#include "platform/Platform.h"
#include "ui/BmpManager.h"
#include "wizard/Prompts.h"

namespace {

constexpr std::uint32_t kMaxPictureStep = 200;  // ms a picture may move on in one tick
// ms of engine steps in one batch: short enough that the window answers a click or a close at
// once, long enough that drawing the progress once per batch costs nothing against the copying.
constexpr std::uint32_t kStepBatchMs = 40;

}  // namespace

void TMainForm::ShowFirstPage() {
  WizardState& s = State();
  Context.Services.Bmpmanager =
      std::make_unique<TBmpmanager>([this](const std::string& name) { return Context.LoadDataFile(name); });
  Context.ShowPage(s.Mode == RunMode::Packager      ? kPackageTab
                   : s.Mode == RunMode::Uninstaller ? kUnInstallTopTab
                                                    : kTopTab);
  engineTimer.SetTimerEnabled(true);
  // Between the timer's ticks the engine goes on whenever the window has nothing else to do.
  Application().OnIdle = [this] { return RunIdleBatch(); };
}

bool TMainForm::RunIdleBatch() {
  const auto sessionRuns = [&] { return engineTimer.TimerEnabled() && !State().InTimerTick && Context.SessionRunning(); };
  if (!sessionRuns()) return false;
  EngineTimerTick(engineTimer);
  return sessionRuns();
}

void TMainForm::CloseQuery(TControl&, TCloseAction& action) {
  const auto refuseUnlessYes = [&](const TQuestion& q) {
    if (!Context.Prompts().Confirm(q)) action = TCloseAction::None;
  };
  const auto refuseWithNotice = [&](const char* text) {
    Context.Prompts().Notice(Context.Setting(text));
    action = TCloseAction::None;
  };

  const WizardState& s = State();
  if (s.QuietClose) return;
  if (s.PackagerBusy) {
    action = TCloseAction::None;
    return;
  }
  if (IsInstallerMode(s.Mode)) {
    if (Context.Progress() == ProgressState::Nothing) refuseUnlessYes(question::kQuitSetup);
    if (Context.Progress() == ProgressState::Running) {
      Pages.Get<TInstallPage>().CloseRequested();
      action = TCloseAction::None;
    }
    // Follows the cancel question on purpose: a cancel confirmed there gets this notice at once.
    if (Context.Progress() == ProgressState::Cancelled) refuseWithNotice(key::ErrorNowCancel);
    if (Context.Progress() == ProgressState::Finished) refuseUnlessYes(question::kCloseCompleted);
    return;
  }
  if (s.Mode == RunMode::Uninstaller) {
    if (Context.Progress() == ProgressState::Nothing) refuseUnlessYes(question::kQuitRemoval);
    if (Context.Progress() == ProgressState::Running) refuseWithNotice(key::ErrorNowUnInstall);
    if (Context.Progress() == ProgressState::Finished) refuseUnlessYes(question::kCloseCompleted);
  }
}

void TMainForm::EngineTimerTick(TControl&) {
  WizardState& s = State();
  if (s.InTimerTick) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(s.InTimerTick);

  Context.RunSessionBatch(kStepBatchMs);
  if (Active()) {
    const std::uint32_t now = Platform().TickCount();
    if (TBmpmanager* pictures = Context.Services.Bmpmanager.get()) {
      const std::uint32_t elapsed = now - static_cast<std::uint32_t>(s.LastTickCount);
      pictures->Advance(static_cast<std::int32_t>(std::min(elapsed, kMaxPictureStep)));
      pictures->Paint();
    }
    s.LastTickCount = now;
  }
}
