// Linux stand-in for the platform. Windows paths are mapped onto the host file system:
// backslashes become slashes (on Shift-JIS character boundaries), a drive path "X:\..." maps to
// <sandbox>/X/... when a sandbox folder is set (and is refused without one), and other paths are
// taken relative to the process's current folder. The Windows sharing rules are kept between the
// streams this process opens, so that tests see the same refusals as on Windows.
#pragma once

#include <cstdint>
#include <map>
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
  bool RemoveFile(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  std::string ExecutablePath() override;

  // The host path that a Windows path maps to; empty when it cannot be mapped.
  std::string MapPath(const std::string& path) const;

  // Test switch: FindFiles reports these attributes for the entry at path instead of the ones
  // derived from the host file (Linux has no normal, temporary or hidden attribute).
  void SetAttributes(const std::string& path, std::uint32_t attributes);

 private:
  std::string sandbox_;
  std::map<std::string, std::uint32_t> attributeOverrides_;  // by host path
};

// Case-insensitive (ASCII) wildcard match of a name against a pattern with * and ?, as
// find-first does: "*.*" and "*" match every name.
bool WildcardMatch(const std::string& pattern, const std::string& name);
