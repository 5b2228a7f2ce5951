// A machine for the main form's tests: the host platform over a sandbox, the headless form
// backend, and the program file (installer.exe copied as MakeInstaller.exe) in C:\Setup with a Data\ tree beside it.
#pragma once

#include <memory>
#include <string>

#include "app/ProgramRun.h"
#include "forms/Application.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"
#include "tests/TestSupport.h"

class MainFormTest : public SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes C:\Setup\Data\Share\MessageData.dat.
  void WriteSettings(const std::string& text);
  // A 24-bit picture of one colour as C:\Setup\Data\<relative>.
  void WritePicture(const std::string& relative, int width, int height, std::uint32_t colour);
  // The program as the entry starts it: create the run, run its start-up, and run its main form
  // when it has one.
  TProgramRun& Start();
  // Destroys the run, as the end of the program does.
  void Finish() { run.reset(); }

  // Queues the answers of the program's next dialogs: "yes", "no" (confirmations) or "ok"
  // (notices).
  void Answer(const std::vector<std::string>& answers);
  // The label text of every program dialog shown so far, in order.
  std::vector<std::string> DialogTexts() const;

  THeadlessBackend backend;
  THeadlessDriver driver{backend};
  std::unique_ptr<TProgramRun> run;
};

// The settings most tests start from (ASCII texts).
extern const char kStandardSettings[];
// The first install type's list: the folder Product beside the program, installed whole.
extern const char kProductList[];
