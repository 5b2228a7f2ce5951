// The window both message dialogs share: a 540 x 104 dialog without border icons, centred over
// its owner, with the message label above a separator line; the dialogs add their buttons.
#pragma once

#include <string>
#include <vector>

#include "forms/Form.h"
#include "forms/StdCtrls.h"

class TDialogFrame : public TForm {
 public:
  TDialogFrame(TForm* owner, std::string name);

  TBevel& Bevel1;
  TLabel& Label1;

  // Puts the message into the label, which wraps it at its width. A message whose wrapped lines
  // need more height than the designed label gets a taller dialog (the line and the buttons move
  // down with the label's bottom), as tall as the work area allows: every line shows whole.
  void SetMessage(const std::string& text);

 protected:
  // A button of the row under the line, at x, 113 x 25.
  TButton& AddRowButton(std::string name, int left, const std::string& caption);

 private:
  std::vector<TButton*> rowButtons_;
};
