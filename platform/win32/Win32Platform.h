// The real platform: W functions with texts converted from and to code page 932.
#pragma once

#include "platform/Platform.h"

class Win32Platform final : public IPlatform {
 public:
  std::unique_ptr<TStream> OpenFile(const std::string& path, FileMode mode, FileShare share) override;
  std::vector<FindEntry> FindFiles(const std::string& pattern) override;
  bool FileExists(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  bool CreateFolders(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  std::string ExecutablePath() override;
};

// The system's message for an error code, in Shift-JIS, without the trailing line break.
std::string SystemErrorMessage(unsigned long code);
