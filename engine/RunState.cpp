/*
 * Puts the run into Failed while keeping why, takes the product folder and maps its outcome to
 * true or a recorded failure, and returns the run to Idle. Reset releases the held folder but
 * keeps targetRoot.
 */
#include "engine/RunState.h"

__attribute__((noinline)) void TRunState::Fail(TFailureKind kind, std::string path, std::string systemMessage) {
  state = TInstallState::Failed;
  failure = {kind, std::move(path), std::move(systemMessage)};
}

bool TRunState::TakeProductFolder(bool install) {
  std::vector<std::string> made;
  // Every level made is reported, whatever the outcome, so a refused folder still logs what was
  // created.
  const TProductFolder::Outcome outcome = product.Take(targetRoot, install, &made);
  for (const std::string& folder : made) Report("folder made", folder);
  switch (outcome) {
    case TProductFolder::Outcome::Held:
      return true;
    case TProductFolder::Outcome::Missing:
      // A removal whose folder is gone still proceeds.
      return !install;
    case TProductFolder::Outcome::Link:
      Fail(TFailureKind::LinkOnTheWay, product.Refused());
      return false;
    case TProductFolder::Outcome::Unheld:
      Fail(TFailureKind::TargetUnwritable, product.Refused());
      return false;
  }
  return false;
}

void TRunState::Reset() {
  awaitsRestart = false;
  state = TInstallState::Idle;
  failure = TInstallFailure();
  // The product folder's path stays: it is what the run that ended worked on, until the next starts.
  recordLines.clear();
  displayName.clear();
  product.Release();
}
