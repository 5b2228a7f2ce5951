// What every part of one engine run shares: the state and its failure, the product folder (its
// path and the handle held on it), the record of what the run has made or is undoing, and the name
// the pages show. The coordinator (engine/Install.h) owns it; the parts that do the work (copying,
// undoing, the removal's rules, replacing files and the journal of it) read and change it.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/InstallFailure.h"
#include "engine/ProductFolder.h"

// The engine's states; the numbers are the ones the pages have always compared.
enum class TInstallState : std::int32_t {
  Idle = 0,
  Installing = 1,
  Undoing = 2,
  InstallDone = 11,
  UndoDone = 12,
  Failed = 100,
};

// Tests and messages show a state by its number.
inline std::ostream& operator<<(std::ostream& out, TInstallState state) {
  return out << static_cast<std::int32_t>(state);
}

// What an installation does, for its log (see TInstall::OnAction).
using TActionReport = std::function<void(const char* what, const std::string& path, std::int64_t bytes)>;

struct TRunState {
  explicit TRunState(const TActionReport& onAction) : onAction_(onAction) {}
  TRunState(const TRunState&) = delete;
  TRunState& operator=(const TRunState&) = delete;

  TInstallState state = TInstallState::Idle;
  TInstallFailure failure;           // why the state became Failed
  std::string targetRoot;            // the product folder, ending with "\"
  std::vector<std::string> recordLines;  // installing: what is made so far; undoing: the lines
  std::string displayName;           // what the progress page shows
  TProductFolder product;            // held from the start of a run to its end
  bool awaitsRestart = false;        // installing: a file takes its target's place at the next start

  bool Working() const { return state == TInstallState::Installing || state == TInstallState::Undoing; }
  // Into Failed, keeping why.
  void Fail(TFailureKind kind, std::string path, std::string systemMessage = std::string());
  void Report(const char* what, const std::string& path, std::int64_t bytes = 0) const {
    if (onAction_) onAction_(what, path, bytes);
  }
  // Opens and holds the product folder at targetRoot (making its missing levels when installing);
  // false after Fail when it is refused. A removal whose folder is gone runs without it (nothing of
  // it is there).
  bool TakeProductFolder(bool install);
  void Reset();

 private:
  const TActionReport& onAction_;  // the coordinator's, which may be set at any time
};
