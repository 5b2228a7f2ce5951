// The packager page: builds Installer.exe in the working folder from the program's own file and
// the Data\ tree beside it, logging each step and entry in the memo. The tree is checked first as
// `packtool lint` checks it: an error stops the build, warnings are shown and the build goes on;
// either way the findings are listed in the memo and, the first of them, in a notice.
#pragma once

#include <string>
#include <vector>

#include "forms/ListCtrls.h"
#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

struct TLintFinding;

// 設定に誤りがあるため、インストーラを生成しません。: the check of the Data\ tree found errors.
constexpr char kLintErrorNotice[] =
    "\x90\xDD\x92\xE8\x82\xC9\x8C\xEB\x82\xE8\x82\xAA\x82\xA0\x82\xE9\x82\xBD\x82\xDF\x81\x41\x83\x43\x83\x93\x83\x58"
    "\x83\x67\x81\x5B\x83\x89\x82\xF0\x90\xB6\x90\xAC\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// 設定に警告があります。インストーラを生成します。: warnings only; the build goes on after the notice.
constexpr char kLintWarningNotice[] =
    "\x90\xDD\x92\xE8\x82\xC9\x8C\x78\x8D\x90\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42\x83\x43\x83\x93\x83\x58"
    "\x83\x67\x81\x5B\x83\x89\x82\xF0\x90\xB6\x90\xAC\x82\xB5\x82\xDC\x82\xB7\x81\x42";
// ほかN件はログに表示しています。: the findings the notice leaves out, which the memo lists.
constexpr char kLintMoreBefore[] = "\x82\xD9\x82\xA9";
constexpr char kLintMoreAfter[] =
    "\x8C\x8F\x82\xCD\x83\x8D\x83\x4F\x82\xC9\x95\x5C\x8E\xA6\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42";
// The findings a notice lists before it points to the memo: its message box shows four lines
// (the heading, two findings, the count of the rest) and cuts a long line at its right edge,
// where the memo wraps it.
constexpr std::size_t kLintNoticeLines = 2;

// The notice for the findings of the Data\ tree: the heading, then the findings as `packtool lint`
// prints them; empty when there is neither an error nor a warning.
std::string LintNoticeText(const std::vector<TLintFinding>& findings);

class TPackagePage {
 public:
  TPackagePage(PageContext& ctx, TTabSheet& sheet);

  TTabSheet& sheet;
  TMemo& log;                // Memo1
  TGroupBox& optionsFrame;   // GroupBox4
  TCheckBox& compressBox;    // CheckBox7
  TCheckBox& codeBox;        // CheckBox5
  TRadioGroup& levelChoice;  // RadioGroup1
  TButton& startButton;      // Button17

  void PageShow(TControl& sender);
  void StartClick(TControl& sender);
  void BuildInstaller();

 private:
  // The findings of the Data\ tree's check in the memo and, the first of them, in a notice.
  void ShowFindings(const std::vector<TLintFinding>& findings);

  PageContext& ctx_;
};
