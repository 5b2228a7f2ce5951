// The fixture of the finishing phases' tests: a sandboxed machine, the settings as text, and the
// notices the phases asked to show, in order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/FinishContext.h"
#include "settings/MessageTable.h"
#include "tests/TestSupport.h"

// One notice as the phase asked for it: the text and the button caption.
using Notice = std::pair<std::string, std::string>;

class FinishTest : public SandboxTest {
 protected:
  // The settings every phase reads for its notices, plus the test's own lines.
  void Settings(const std::string& lines) {
    messages_.LoadFromText("ErrorOK=OK\r\nErrorAdmini=no rights\r\nErrorRegistry=registry failed\r\n"
                           "ErrorShortcut=shortcut failed\r\nErrorCopyUnInstaller=no uninstaller\r\n" +
                           lines);
  }
  TFinishContext Context() {
    return TFinishContext{messages_, targetRoot_,
                          [this](const std::string& text, const std::string& button) { notices_.emplace_back(text, button); }};
  }

  TMessageTable messages_;
  std::string targetRoot_ = "C:\\Apps\\Tool\\";
  std::vector<Notice> notices_;
};
