// The notice dialog: a message with one button, answerable by the letter in parentheses of its
// caption.
#pragma once

#include <string>

#include "ui/uDialogFrame.h"

class TDialog1Button : public TDialogFrame {
 public:
  explicit TDialog1Button(TForm* owner);

  TButton& Button1;
  std::string ButtonKey;

  void FormShow(TControl& sender);
  void FormKeyPress(TControl& sender, char& key);
  void Button1Click(TControl& sender);
};

// Shows the message until the user closes it; shows nothing when the text is empty, which is how
// a message is switched off. "%%%n" breaks the line; an empty caption falls back to "OK".
void ShowNoticeDialog(const std::string& title, const std::string& text, const std::string& buttonCaption,
                      TForm* owner);
