#include "ui/uDialog1Button.h"

#include "ui/uDialogMisc.h"

namespace {
// "ＯＫ": the design caption, replaced by every caller.
const char kDesignOk[] = "\x82\x6e\x82\x6a";
}  // namespace

TDialog1Button::TDialog1Button(TForm* owner)
    : TDialogFrame(owner, "Dialog1Button"), Button1(AddRowButton("Button1", 408, kDesignOk)) {
  OnShow = [this](TControl& s) { FormShow(s); };
  OnKeyPress = [this](TControl& s, char& k) { FormKeyPress(s, k); };
  Button1.OnKeyPress = OnKeyPress;
  Button1.SetDefault(true);  // Enter answers with the first button, as the system's message boxes do
  Button1.OnClick = [this](TControl& s) { Button1Click(s); };
}

void TDialog1Button::FormShow(TControl&) { ButtonKey = HotkeyOf(Button1.Caption()); }

void TDialog1Button::FormKeyPress(TControl&, char& key) {
  if (!IsHotkey(key, ButtonKey)) return;
  Button1Click(Button1);
  key = 0;  // answered: no access key of the form on top of it
}

void TDialog1Button::Button1Click(TControl&) { Close(); }

void ShowNoticeDialog(const std::string& title, const std::string& text, const std::string& buttonCaption,
                      TForm* owner) {
  if (text.empty()) return;
  TDialog1Button dialog(owner);
  dialog.SetCaption(ExpandAppTitle(title));
  dialog.SetMessage(ExpandLineBreaks(text));
  dialog.Button1.SetCaption(buttonCaption.empty() ? "OK" : buttonCaption);
  dialog.ShowModal();
}
