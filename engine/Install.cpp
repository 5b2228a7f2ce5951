#include "engine/Install.h"

#include "engine/UninstallRecord.h"
#include "platform/Platform.h"

namespace {

// Sets the flag for its lifetime, so that no way out of a step leaves it set.
class TBusyGuard {
 public:
  explicit TBusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~TBusyGuard() { flag_ = false; }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TInstall::TInstall() { Reset(); }

TInstall::~TInstall() { Reset(); }

void TInstall::Reset() {
  // The parts that hold files let go of them before the product folder goes.
  copy_.Reset();
  undo_.Reset();
  replaced_.Reset();
  journal_.Reset();
  removal_.Reset();
  run_.Reset();
  busy_ = false;
}

void TInstall::StartInstall(const std::string& sourceRoot, const std::string& targetDir,
                            const std::vector<std::string>& list, const std::string& destDirectory) {
  if (list.empty()) return;
  StartInstall(MakeMediumSource(sourceRoot), targetDir, list, destDirectory);
}

void TInstall::StartInstall(std::shared_ptr<IProductSource> source, const std::string& targetDir,
                            const std::vector<std::string>& list, const std::string& destDirectory) {
  if (list.empty()) return;
  Reset();
  undo_.SetRemoveAll(false);
  run_.targetRoot = targetDir + destDirectory;
  run_.state = Installing;
  run_.recordLines.push_back(record::SubLine(destDirectory));
  run_.recordLines.push_back(record::UninstallerLine());
  undo_.SetUninstallerLine(static_cast<std::int32_t>(run_.recordLines.size()) - 1);
  if (copy_.Start(std::move(source), list, destDirectory) && run_.TakeProductFolder(true)) journal_.Recover();
}

void TInstall::StartUninstall(const std::string& folder, const std::vector<std::string>& lines,
                              const std::string& keyName) {
  Reset();
  run_.targetRoot = folder;
  run_.recordLines = lines;
  undo_.SetUninstall(true);
  removal_.SetKeyName(keyName);
  // Refused before any line: nothing at all is removed through a product folder that is a link or
  // lies behind one. A folder that is gone holds nothing to remove; the other lines still go.
  if (!run_.TakeProductFolder(false)) return;
  journal_.Recover();
  if (run_.state == Failed) return;
  BeginUndo();
}

void TInstall::Rollback() {
  // A removal refused as it began has nothing to undo.
  if (undo_.Uninstalling() && run_.state == Failed) return;
  undo_.SetRemoveAll(true);
  BeginUndo();
}

void TInstall::BeginUndo() {
  run_.state = Undoing;
  copy_.Stop();
  undo_.Begin();
}

void TInstall::FinishUndo() {
  // A file that could not be put back stays named in the journal, for the next run on the folder.
  if (replaced_.Empty()) journal_.Drop();
  journal_.Close();
  // The folder chain goes last, by name, once nothing below it is held.
  run_.product.Release();
  undo_.RemoveFolderChains();
}

void TInstall::Tick() {
  if (!busy_) Step();
}

void TInstall::Step() { RunFor(0); }

void TInstall::RunFor(std::uint32_t budgetMs) {
  if (busy_) return;  // a callback of this very step asked for another
  TBusyGuard busy(busy_);
  const std::uint32_t started = Platform().TickCount();
  // At least one step; the clock is read after each, so a batch overruns its budget by one step
  // at most (one chunk, one name or one record line).
  bool more = true;
  do {
    if (!run_.Working()) return;
    more = StepOnce();
  } while (more && run_.Working() && Platform().TickCount() - started < budgetMs);
  // After an end, the callbacks have had the last word (and may have started something new).
  if (more && run_.Working() && OnProgress) OnProgress(*this);
}

bool TInstall::StepOnce() {
  if (run_.state == Installing) {
    copy_.Step();
    // The medium asked for was refused: what is made so far goes.
    if (copy_.DiskRefused() && run_.state == Installing) Rollback();
  } else {
    undo_.Step();
  }

  const bool undoEnds = run_.state == Undoing && undo_.Ended();
  const bool installEnds = run_.state == Installing && copy_.Ended();
  // The pages see the last step's state before they are told of the end.
  if ((undoEnds || installEnds) && OnProgress) OnProgress(*this);
  if (undoEnds) {
    FinishUndo();
    run_.state = UndoDone;
    if (OnUndoDone) OnUndoDone(*this);
  }
  if (installEnds) {
    run_.state = InstallDone;
    replaced_.Discard();
    if (OnInstallDone) OnInstallDone(*this);
  }
  return !undoEnds && !installEnds;
}
