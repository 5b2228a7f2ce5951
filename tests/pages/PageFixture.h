// One page of the main window under test, without the main form: a window with the page control's
// fourteen empty sheets, the step timer, the wizard's context over them, the settings from a text,
// the picture manager, and (for the progress pages) an engine. The host platform runs over a
// sandbox in which the started installer C:\Setup\Installer.exe exists, so the medium is present.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/uInstallThread.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/PageControl.h"
#include "forms/Timer.h"
#include "forms/headless/Driver.h"
#include "forms/headless/HeadlessBackend.h"
#include "tests/TestSupport.h"
#include "wizard/PageContext.h"

class PageFixture : public SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The settings the program would have loaded from its message data file, with the application
  // title of the run mode.
  void LoadSettings(const std::string& text);
  // Builds the page class on the sheet of its place; the page lives until the test ends.
  template <class Page>
  Page& Build(int index) {
    auto page = std::make_shared<Page>(*ctx, pages->Page(index));
    built_.push_back(page);
    return *page;
  }
  // The engine the start-up would create; the test connects the callbacks its page needs.
  TInstall& AddEngine();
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

 private:
  std::vector<std::shared_ptr<void>> built_;
};

// The sheet names of the main window, in page order.
extern const char* const kSheetNames[kPageCount];
