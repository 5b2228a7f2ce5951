/*
 * Tracks what a removal skips or defers: files scheduled for deletion at the next start are
 * remembered, so a kept folder that holds one is scheduled after it.
 */
#include "engine/UninstallRules.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "platform/Platform.h"

bool TUninstallRules::PassesOver(const std::string& path) const {
  return !leaveInPlace_.empty() && SameTextNoCase(path, leaveInPlace_);
}

void TUninstallRules::FileInUse(const std::string& path) {
  if (Platform().DelayDeleteFile(path)) delayedFiles_.push_back(path);
}

void TUninstallRules::FolderKept(const std::string& path) const {
  const std::string folded = FoldCase(WithTrailingBackslash(path));
  for (const std::string& file : delayedFiles_) {
    // The trailing backslash keeps C:\App from matching C:\Apps\x, and only a prefix match counts.
    if (FoldCase(file).rfind(folded, 0) == 0) {
      Platform().DelayDeleteFile(WithoutTrailingBackslash(path));
      return;
    }
  }
}

void TUninstallRules::Reset() {
  keyName_.clear();
  delayedFiles_.clear();
}
