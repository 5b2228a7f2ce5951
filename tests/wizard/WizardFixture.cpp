/*
 * Sets each wizard test up on a sandbox that holds the started installer at
 * C:\Setup\Installer.exe, with a reset application and a fresh engine, and frees the services
 * before the sandbox is torn down.
 */
#include "tests/wizard/WizardFixture.h"

#include <filesystem>

#include "forms/Application.h"

void WizardTest::SetUp() {
  SandboxTest::SetUp();
  Application().Reset();
  const std::string program = "MZ a program without a trailer";
  platform_.SetExecutablePath("C:\\Setup\\Installer.exe");
  WriteFile("C/Setup/Installer.exe", program);
  ctx.State.InstallerPath = "C:\\Setup\\Installer.exe";
  ctx.State.InstallerFolder = "C:\\Setup\\";
  // PackStart is the program's own length, so the pack is read from the end of these bytes onward.
  ctx.State.PackStart = static_cast<std::int64_t>(program.size());
  ctx.Services.Engine = std::make_unique<TInstall>();
}

void WizardTest::TearDown() {
  ctx.Services.FreeInOrder();
  Application().Reset();
  SandboxTest::TearDown();
}

bool WizardTest::Exists(const std::string& windowsPath) const { return std::filesystem::exists(HostPath(windowsPath)); }
