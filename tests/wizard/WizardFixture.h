// The wizard layer under test without any window: the run's context as an unattended run has it
// (settings from a text, the engine), questions answered from a script, the session events
// recorded. The host platform runs over a sandbox in which the started installer
// C:\Setup\Installer.exe exists.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Install.h"
#include "settings/MessageTable.h"
#include "tests/TestSupport.h"
#include "wizard/PageContext.h"
#include "wizard/Prompts.h"
#include "wizard/SessionEvents.h"

// Questions answered from a queue (when it is empty, as an unattended run answers), every question
// and notice kept.
class TScriptedPrompts final : public IPrompts {
 public:
  bool Confirm(const TQuestion& q) override { return Confirm(q, q.textKey); }
  bool Confirm(const TQuestion& q, const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) return q.unattendedAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Notice(const std::string& text, const std::string&) override { notices.push_back(text); }

  std::deque<bool> answers;
  std::vector<std::string> questions;
  std::vector<std::string> notices;
};

// The events a session told, in order; a run of StepsDone counts once.
class TRecordedEvents final : public ISessionEvents {
 public:
  void StepsDone() override { Add("steps"); }
  void RollbackBegun() override { Add("rollback"); }
  void InstallDone() override { Add("installed"); }
  void UndoDone() override { Add("undone"); }
  std::vector<std::string> seen;

 private:
  void Add(const char* what) {
    if (seen.empty() || seen.back() != what) seen.push_back(what);
  }
};

class WizardTest : public SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void LoadSettings(const std::string& text) {
    ctx.Services.MessageTable = std::make_unique<TMessageTable>(text);
    ctx.Services.MessageTable->AppendDefDirBackslash();
  }
  bool Exists(const std::string& windowsPath) const;

  PageContext ctx;
  TScriptedPrompts prompts;
  TRecordedEvents events;
};
