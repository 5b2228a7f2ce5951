// The window both message dialogs share: a 540 x 104 dialog without border icons, centred over
// its owner, with the message label above a separator line; the dialogs add their buttons.
#pragma once

#include <string>

#include "forms/Form.h"
#include "forms/StdCtrls.h"

class TDialogFrame : public TForm {
 public:
  TDialogFrame(TForm* owner, std::string name);

  TBevel& Bevel1;
  TLabel& Label1;

 protected:
  // A button of the row under the line, at x, 113 x 25.
  TButton& AddRowButton(std::string name, int left, const std::string& caption);
};
