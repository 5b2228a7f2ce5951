#include "pages/PackagePage.h"

#include "forms/Application.h"
#include "lint/Lint.h"
#include "pack/PackFormat.h"
#include "packager/CheckedRelease.h"
#include "pages/PageDesign.h"
#include "platform/Platform.h"
#include "wizard/Prompts.h"

std::string LintNoticeText(const std::vector<TLintFinding>& findings) {
  bool errors = false, warnings = false;
  for (const TLintFinding& f : findings) {
    errors = errors || f.severity == LintSeverity::Error;
    warnings = warnings || f.severity == LintSeverity::Warning;
  }
  if (!errors && !warnings) return std::string();
  std::string text = errors ? kLintErrorNotice : kLintWarningNotice;
  for (std::size_t i = 0; i < findings.size() && i < kLintNoticeLines; ++i) text += "%%%n" + FormatFinding(findings[i]);
  if (findings.size() > kLintNoticeLines) {
    text += std::string("%%%n") + kLintMoreBefore + std::to_string(findings.size() - kLintNoticeLines) + kLintMoreAfter;
  }
  return text;
}

TPackagePage::TPackagePage(PageContext& ctx, TTabSheet& sheet)
    : sheet(sheet),
      log(sheet.Add<TMemo>("Memo1")),
      optionsFrame(sheet.Add<TGroupBox>("GroupBox4")),
      compressBox(optionsFrame.Add<TCheckBox>("CheckBox7")),
      codeBox(optionsFrame.Add<TCheckBox>("CheckBox5")),
      levelChoice(sheet.Add<TRadioGroup>("RadioGroup1")),
      startButton(design::AddButton(sheet, "Button17", 376, 256, 105, "Start")),
      ctx_(ctx) {
  startButton.SetDefault(true);
  log.SetBounds(8, 8, 476, 196);
  log.SetReadOnly(true);
  optionsFrame.SetBounds(8, 210, 168, 72);
  optionsFrame.SetCaption("PackageOption");
  compressBox.SetBounds(12, 20, 140, 20);
  compressBox.SetCaption("Compress");
  compressBox.SetChecked(true);
  codeBox.SetBounds(12, 44, 140, 20);
  codeBox.SetCaption("Code");
  codeBox.SetChecked(true);
  levelChoice.SetBounds(184, 210, 176, 72);
  levelChoice.SetCaption("PackageLevel");
  levelChoice.SetItems({"ResorceFiles", "AllFiles"});
  levelChoice.SetItemIndex(0);
  levelChoice.SetEnabled(false);
  sheet.OnShow = [this](TControl& s) { PageShow(s); };
  startButton.OnClick = [this](TControl& s) { StartClick(s); };
}

void TPackagePage::PageShow(TControl&) { ctx_.State.QuietClose = true; }

void TPackagePage::StartClick(TControl&) {
  // However the build ends, the page becomes usable again and the window may close.
  struct Restore {
    TPackagePage& page;
    ~Restore() {
      page.codeBox.SetEnabled(true);
      page.compressBox.SetEnabled(true);
      page.startButton.SetEnabled(true);
      page.ctx_.State.PackagerBusy = false;
    }
  } restore{*this};
  ctx_.State.PackagerBusy = true;
  levelChoice.SetEnabled(false);
  codeBox.SetEnabled(false);
  compressBox.SetEnabled(false);
  startButton.SetEnabled(false);
  BuildInstaller();
}

void TPackagePage::BuildInstaller() {
  log.Clear();
  Application().ProcessMessages();  // show the cleared log before the build takes the thread
  ReleaseBuild build;
  build.programPath = Platform().ExecutablePath();
  build.root = "";  // the working folder: the program's own, made current at start-up
  build.outputPath = "Installer.exe";
  build.compress = compressBox.Checked();
  build.code = codeBox.Checked();
  build.magic = levelChoice.ItemIndex() == 1 ? packformat::kMagicInPlace : packformat::kMagicInstaller;
  build.deleteTempPack = true;
  // The tree the build packs is checked as `packtool build` checks it, so that an installer that
  // would stop at start-up or on a page is not built at all.
  BuildCheckedRelease(
      build, ReleaseChecks{}, [this](const std::vector<TLintFinding>& findings) { ShowFindings(findings); },
      [this](const std::string& line) {
        log.AddLine(line);
        Application().ProcessMessages();
      });
}

void TPackagePage::ShowFindings(const std::vector<TLintFinding>& findings) {
  for (const TLintFinding& f : findings) log.AddLine(FormatFinding(f));
  const std::string notice = LintNoticeText(findings);
  if (notice.empty()) return;
  Application().ProcessMessages();  // the findings in the memo behind the notice
  ctx_.Prompts().Notice(notice);
}
