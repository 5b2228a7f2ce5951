// One page of the main window under test, without the main form: a window with the page control's
// sheets from the page table (their pages built only as a test asks), the step timer, the
// wizard's context over them, the settings from a text, the picture manager, and (for the progress pages) an engine. The host platform runs over a
// sandbox in which the started installer C:\Setup\Installer.exe exists, so the medium is present.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Install.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/PageControl.h"
#include "forms/Timer.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"
#include "pages/PageTable.h"
#include "tests/TestSupport.h"
#include "wizard/PageContext.h"

class PageFixture : public SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The settings the program would have loaded from its message data file, with the application
  // title of the run mode.
  void LoadSettings(const std::string& text);
  // Builds the page of unit Page on its sheet, through its row of the page table; the page lives
  // until the test ends.
  template <class Page>
  Page& Build() {
    return built->Build<Page>(*ctx, *pages);
  }
  // The engine the start-up would create; the progress pages' sessions connect to it.
  TInstall& AddEngine();
  // One batch of the session's steps as the step timer runs it, with a budget of 0: one step.
  void StepEngine() { ctx->RunSessionBatch(0); }
  // Shows the page at index, as the wizard does.
  void Show(int index) { ctx->ShowPage(index); }
  int Active() const { return ctx->ActivePage(); }

  // Queues the answers of the next program dialogs: "yes", "no" (confirmations), "ok" (notices).
  void Answer(const std::vector<std::string>& answers);
  // The label text of every program dialog shown so far, in order.
  std::vector<std::string> DialogTexts() const;
  // Takes the started installer away: the medium is missing.
  void RemoveMedium();

  THeadlessBackend backend;
  THeadlessDriver driver{backend};
  std::unique_ptr<TForm> window;
  TPageControl* pages = nullptr;
  TTimer* timer = nullptr;
  std::unique_ptr<PageContext> ctx;
  std::optional<TWizardPages> built;  // the pages the test has built
};
