#include "ui/uDialog2Button.h"

#include "ui/uDialogMisc.h"

TDialog2Button::TDialog2Button(TForm* owner)
    : TDialogFrame(owner, "Dialog2Button"),
      Button1(AddRowButton("Button1", 272, "Yes")),
      Button2(AddRowButton("Button2", 408, "No")) {
  OnShow = [this](TControl& s) { FormShow(s); };
  // The form's own handler also serves both buttons, which have the focus while the dialog is up.
  OnKeyPress = [this](TControl& s, char& k) { FormKeyPress(s, k); };
  Button1.OnKeyPress = OnKeyPress;
  Button2.OnKeyPress = OnKeyPress;
  Button1.SetDefault(true);  // Enter answers with the first button, as the system's message boxes do
  Button1.OnClick = [this](TControl& s) { Button1Click(s); };
  Button2.OnClick = [this](TControl& s) { Button2Click(s); };
  FormCreate();
}

void TDialog2Button::FormCreate() { Answer = 0; }

void TDialog2Button::FormShow(TControl&) {
  YesKey = HotkeyOf(Button1.Caption());
  NoKey = HotkeyOf(Button2.Caption());
}

void TDialog2Button::FormKeyPress(TControl&, char& key) {
  // No first, then yes, each on its own: when both captions carry the same letter, yes wins.
  const bool no = IsHotkey(key, NoKey), yes = IsHotkey(key, YesKey);
  if (no) Button2Click(Button2);
  if (yes) Button1Click(Button1);
  if (no || yes) key = 0;  // answered: no access key of the form on top of it
}

void TDialog2Button::Button1Click(TControl&) {
  Answer = 1;
  Close();
}

void TDialog2Button::Button2Click(TControl&) {
  Answer = 0;
  Close();
}

int ShowConfirmDialog(const std::string& title, const std::string& text, const std::string& yesCaption,
                      const std::string& noCaption, TForm* owner) {
  if (text.empty()) return 1;
  TDialog2Button dialog(owner);
  dialog.SetCaption(ExpandAppTitle(title));
  dialog.SetMessage(ExpandLineBreaks(text));
  dialog.Button1.SetCaption(yesCaption.empty() ? "Yes" : yesCaption);
  dialog.Button2.SetCaption(noCaption.empty() ? "No" : noCaption);
  dialog.ShowModal();
  return dialog.Answer;
}
