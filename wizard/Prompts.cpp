#include "wizard/Prompts.h"

#include "ui/uDialog1Button.h"
#include "ui/uDialog2Button.h"
#include "wizard/PageContext.h"
#include "wizard/RunLog.h"

bool TDialogPrompts::Confirm(const TQuestion& q) {
  const bool yes = ShowConfirmDialog(q.title, ctx_.Setting(q.textKey), ctx_.Setting(q.yesKey), ctx_.Setting(q.noKey),
                                     &ctx_.Window()) == 1;
  ctx_.Services.Log.Line("question: " + ctx_.Setting(q.textKey) + " -> " + (yes ? "yes" : "no"));
  return yes;
}

void TDialogPrompts::Notice(const std::string& text, const std::string& button) {
  ctx_.Services.Log.Line("notice: " + text);
  ShowNoticeDialog("%%%app", text, button.empty() ? ctx_.Setting("ErrorOK") : button, &ctx_.Window());
}

bool TUnattendedPrompts::Confirm(const TQuestion& q) {
  // A question switched off by an empty text counts as yes, as the dialog does.
  const std::string text = setting_(q.textKey);
  const bool answer = text.empty() || q.unattendedAnswer;
  log_.Line("question: " + (text.empty() ? std::string(q.textKey) : text) + " -> " + (answer ? "yes" : "no"));
  return answer;
}

void TUnattendedPrompts::Notice(const std::string& text, const std::string&) { log_.Line("notice: " + text); }
