/*
 * Sets up and tears down the test bed for the wizard page tests. The host is a sandbox whose
 * executable path and command line point at C:\Setup\Installer.exe. On it sit a form with a page
 * control, a disabled timer and a page context built over those three. Helpers cover the settings,
 * the engine and the scripted dialog answers. SetUp has to create the window, pages and timer
 * before the context, because the context takes them by reference. TearDown undoes this in
 * reverse, so the window goes last.
 */
#include "tests/pages/PageFixture.h"

#include <filesystem>

#include "settings/MessageTable.h"
#include "ui/BmpManager.h"

void PageFixture::SetUp() {
  SandboxTest::SetUp();
  Application().Reset();
  platform_.SetExecutablePath("C:\\Setup\\Installer.exe");
  platform_.SetCommandLineArguments({"C:\\Setup\\Installer.exe"});
  const std::string program = "MZ a program without a trailer";
  WriteFile("C/Setup/Installer.exe", program);

  window = std::make_unique<TForm>(nullptr, "Form1");
  pages = &window->Add<TPageControl>("PageControl1");
  timer = &window->Add<TTimer>("Timer1");
  pages->SetBounds(0, 0, 500, 300);
  AddPageSheets(*pages);
  built.emplace();
  timer->SetTimerEnabled(false);
  ctx = std::make_unique<PageContext>(*window, *pages, *timer);

  WizardState& s = ctx->State;
  s.InstallerPath = "C:\\Setup\\Installer.exe";
  s.InstallerFolder = "C:\\Setup\\";
  // PackStart equals the byte count of the program text written above, which is 30 for this text,
  // so it points at the end of the file.
  s.PackStart = static_cast<std::int64_t>(program.size());
  s.IsVistaOrLater = platform_.Version().major > 5;
  ctx->Services.Bmpmanager =
      std::make_unique<TBmpmanager>([this](const std::string& name) { return ctx->LoadDataFile(name); });
  Application().SetMainForm(*window);
  window->Show();
}

void PageFixture::TearDown() {
  // The services are freed in their own order before the context that holds them is reset.
  ctx->Services.FreeInOrder();
  built.reset();
  ctx.reset();
  window.reset();
  Application().Reset();
  SandboxTest::TearDown();
}

void PageFixture::LoadSettings(const std::string& text) {
  ctx->Services.MessageTable = std::make_unique<TMessageTable>(text);
  ctx->Services.MessageTable->AppendDefDirBackslash();
  Application().SetTitle(ctx->Setting(ctx->State.Mode == RunMode::Uninstaller ? "UnInstApplicationName" : "ApplicationName"));
}

TInstall& PageFixture::AddEngine() {
  ctx->Services.Engine = std::make_unique<TInstall>();
  return *ctx->Services.Engine;
}

void PageFixture::Answer(const std::vector<std::string>& answers) {
  // Any answer other than "no" clicks Button1, so "yes" and "ok" behave the same.
  for (const std::string& a : answers) backend.QueueModal({a == "no" ? "click Button2" : "click Button1"});
}

std::vector<std::string> PageFixture::DialogTexts() const {
  std::vector<std::string> texts;
  for (const TShownModal& m : backend.ShownModals()) texts.push_back(m.Text("Label1"));
  return texts;
}

void PageFixture::RemoveMedium() { std::filesystem::remove(HostPath("C:\\Setup\\Installer.exe")); }
