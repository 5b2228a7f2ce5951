// Linux stand-in for the platform. Windows paths are mapped onto the host file system:
// backslashes become slashes (on Shift-JIS character boundaries), a drive path "X:\..." maps to
// <sandbox>/X/... when a sandbox folder is set (and is refused without one), and other paths are
// taken relative to the process's current folder. The Windows sharing rules are kept between the
// streams this process opens, so that tests see the same refusals as on Windows.
#pragma once

#include <string>

#include "platform/Platform.h"

class HostPlatform final : public IPlatform {
 public:
  explicit HostPlatform(std::string sandboxRoot = std::string()) : sandbox_(std::move(sandboxRoot)) {}

  std::unique_ptr<TStream> OpenFile(const std::string& path, FileMode mode, FileShare share) override;
  std::vector<FindEntry> FindFiles(const std::string& pattern) override;
  bool FileExists(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  bool CreateFolders(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  std::string ExecutablePath() override;

  // The host path that a Windows path maps to; empty when it cannot be mapped.
  std::string MapPath(const std::string& path) const;

 private:
  std::string sandbox_;
};

// Case-insensitive (ASCII) wildcard match of a name against a pattern with * and ?, as
// find-first does: "*.*" and "*" match every name.
bool WildcardMatch(const std::string& pattern, const std::string& name);
