// The confirmation dialog: a question with a yes and a no button, each answerable by the letter
// in parentheses of its caption (はい(Y), いいえ(N)).
#pragma once

#include <string>

#include "ui/uDialogFrame.h"

class TDialog2Button : public TDialogFrame {
 public:
  explicit TDialog2Button(TForm* owner);

  TButton& Button1;  // yes
  TButton& Button2;  // no

  int Answer = 0;  // 1 only when the yes button closed the dialog
  std::string YesKey;
  std::string NoKey;

  void FormCreate();
  void FormShow(TControl& sender);
  void FormKeyPress(TControl& sender, char& key);
  void Button1Click(TControl& sender);
  void Button2Click(TControl& sender);
};

// 1 when the user chose the yes button, 0 otherwise (any other way of closing included); 1
// without a dialog when the text is empty, which is how a question is switched off. "%%%n" in
// the text breaks the line; empty captions fall back to "Yes" and "No".
int ShowConfirmDialog(const std::string& title, const std::string& text, const std::string& yesCaption,
                      const std::string& noCaption, TForm* owner);
