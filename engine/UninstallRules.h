// What the removal of an installed product does beyond undoing its record (which a rollback does
// too): registry lines only under the product's own uninstall key, the running uninstaller passed
// over, and a file still in use (and then its folder) left to the system to delete at the next
// start, since the user cannot retry once the uninstall key is gone.
#pragma once

#include <string>
#include <vector>

class TUninstallRules {
 public:
  // A removal passes over this file (full path, letter case ignored); kept across runs.
  void LeaveInPlace(const std::string& path) { leaveInPlace_ = path; }
  bool PassesOver(const std::string& path) const;
  // The product key's name for "reg" lines (empty: none is carried out).
  void SetKeyName(const std::string& keyName) { keyName_ = keyName; }
  const std::string& KeyName() const { return keyName_; }
  // An installed file that could not be deleted: scheduled for the next start.
  void FileInUse(const std::string& path);
  // A folder that could not be removed: scheduled after the files scheduled inside it, when any is
  // (the system removes a folder then only when it is empty).
  void FolderKept(const std::string& path) const;
  // This removal left files (and so folders) that the system deletes at its next start.
  bool AwaitsRestart() const { return !delayedFiles_.empty(); }
  // A new run: the key name and the scheduled files forgotten.
  void Reset();

 private:
  std::string leaveInPlace_;
  std::string keyName_;
  std::vector<std::string> delayedFiles_;  // files scheduled for deletion by this removal
};
