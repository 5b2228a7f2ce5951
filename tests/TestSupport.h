// Fixtures shared by the native tests: a fresh temporary folder per test, with the host platform
// installed for the test's duration.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/HostPlatform.h"

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Path of a file or folder inside the temporary folder.
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
  void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
  void WriteFile(const std::string& relative, const std::string& text) const;
  std::vector<std::uint8_t> ReadFile(const std::string& relative) const;

  std::filesystem::path root_;
  HostPlatform platform_;
  IPlatform* previous_ = nullptr;
};

// A machine in the temporary folder: drive paths "X:\..." map to <temporary folder>/X/..., and
// drive C: exists (so it is a fixed disk with free space).
class SandboxTest : public TempFolderTest {
 protected:
  void SetUp() override;
  // The host path of a Windows path on the sandbox's drives.
  std::string HostPath(const std::string& windowsPath) const { return platform_.MapPath(windowsPath); }
};
