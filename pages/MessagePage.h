// The pages that show a picture, one text and one or two buttons, and wait for the user: the
// administrator pages of the installer and the uninstaller, the duplicate-install page, and the
// uninstaller's welcome, check and completion pages. Each stays a unit of its own: it describes
// itself by one row (below), keeps its controls under their role names and sets its own button
// actions; this part makes the row's controls and fills them from the settings when the page is
// shown.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "settings/Placeholders.h"
#include "settings/SettingKeys.h"
#include "wizard/PageContext.h"

// A button of the row at the bottom of the page.
struct TMessageButton {
  const char* name;           // the design name ("Button5")
  int left;                   // design::kLeftX or design::kRightX; the right one is the default
  const char* designCaption;  // until the page is shown
  const char* captionKey;     // the setting of its caption
  int top;                    // design::kRowY, but for one button of the design
};

// What the step timer does while the page sets itself up.
enum class TStepTimer {
  RunsOn,
  // Stopped until the page has its texts and pictures: no tick advances or paints the pictures
  // of the page before while this one loads its own, and the next tick comes a full interval
  // after the page appeared.
  PausedWhileSettingUp,
};

struct TMessagePageRow {
  const char* boxName;  // the picture box's design name
  const TPictureRow* pictures;
  const char* labelName;  // the text's design name
  const char* textKey;
  ExpandKind expansion;  // the placeholders the text may hold
  TStepTimer timer;
  int buttonCount;  // 1 or 2
  TMessageButton buttons[2];  // in the order they are made
  // Called after the captions and the text are set, before the pictures: a page whose text or
  // buttons depend on the run's state sets them here.
  void (*adjust)(PageContext& ctx, class TMessagePage& page) = nullptr;
};

class TMessagePage {
 public:
  // Makes the row's picture box, text and buttons on sheet, and fills them when sheet is shown.
  TMessagePage(PageContext& ctx, TTabSheet& sheet, const TMessagePageRow& row);
  TMessagePage(const TMessagePage&) = delete;
  TMessagePage& operator=(const TMessagePage&) = delete;

  TPaintBox& pictureBox;
  TLabel& text;
  TButton& Button(int index) { return *buttons_[index]; }

  // The show handler: the captions and the text from the settings, then the pictures (last, so
  // that a picture that cannot be read leaves the page with its words).
  void Show();

 private:
  PageContext& ctx_;
  const TMessagePageRow& row_;
  TButton* buttons_[2] = {nullptr, nullptr};
};
