/*
 * Answers questions and notices in two ways: as dialogs owned by the context's window, with texts
 * and captions looked up in the settings, or unattended from each question's fixed answer. Both
 * forms write one log line per question and notice.
 */
#include "wizard/Prompts.h"

#include "ui/uDialog1Button.h"
#include "ui/uDialog2Button.h"
#include "wizard/PageContext.h"
#include "wizard/RunLog.h"

bool TDialogPrompts::Confirm(const TQuestion& q) { return Confirm(q, ctx_.Setting(q.textKey)); }

bool TDialogPrompts::Confirm(const TQuestion& q, const std::string& text) {
  // Only a dialog result of 1 counts as yes.
  const bool yes = ShowConfirmDialog(q.title, text, ctx_.Setting(q.yesKey), ctx_.Setting(q.noKey), ctx_.DialogOwner()) == 1;
  ctx_.Services.Log.Line("question: " + text + " -> " + (yes ? "yes" : "no"));
  return yes;
}

void TDialogPrompts::Notice(const std::string& text, const std::string& button) {
  ctx_.Services.Log.Line("notice: " + text);
  ShowNoticeDialog("%%%app", text, button.empty() ? ctx_.Setting(key::ErrorOK) : button, ctx_.DialogOwner());
}

bool TUnattendedPrompts::Confirm(const TQuestion& q, const std::string& text) {
  // A question switched off by an empty text counts as yes, as the dialog does.
  const bool answer = text.empty() || q.unattendedAnswer;
  // An empty text logs the question's key in its place.
  log_.Line("question: " + (text.empty() ? std::string(q.textKey) : text) + " -> " + (answer ? "yes" : "no"));
  return answer;
}

void TUnattendedPrompts::Notice(const std::string& text, const std::string&) { log_.Line("notice: " + text); }
