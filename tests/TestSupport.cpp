/*
 * Gives each test a randomly named temporary folder and swaps the fixture's host platform in for
 * the test's duration. TearDown restores the previous platform before removing the folder.
 */
#include "tests/TestSupport.h"

#include <fstream>
#include <iterator>
#include <random>

void TempFolderTest::SetUp() {
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() /
          ("kit-test-" + std::to_string(random()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(root_);
  previous_ = SetPlatform(&platform_);
}

void SandboxTest::SetUp() {
  // The base SetUp must run first because it creates root_, which the sandbox maps drive paths
  // into.
  TempFolderTest::SetUp();
  platform_.SetSandbox(root_.string());
  std::filesystem::create_directories(root_ / "C");
}

void TempFolderTest::TearDown() {
  SetPlatform(previous_);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing during teardown.
  std::filesystem::remove_all(root_, ec);
}

void TempFolderTest::WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  const std::filesystem::path p = root_ / relative;
  std::filesystem::create_directories(p.parent_path());
  // Parent folders are created first, and trunc replaces any earlier content.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempFolderTest::WriteFile(const std::string& relative, const std::string& text) const {
  WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> TempFolderTest::ReadFile(const std::string& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
