// Moving between the wizard's pages: ShowPage, the forward and backward moves of the install
// wizard with the skippable install type page, the shared back and exit buttons, and the shared
// paint handler of the picture boxes.
#include "app/Unit1.h"
#include "settings/MessageTable.h"
#include "ui/BmpManager.h"

namespace {

bool TypePageSkipped(const TForm1& form) { return form.MessageTable && !form.MessageTable->SwitchNotOff("InstallTypeEnable"); }

}  // namespace

void TForm1::ShowPage(int index) {
  if (index < 0 || index >= PageControl1.PageCount()) return;
  PageControl1.SetActivePageIndex(index);
  PageControl1.Page(index).SetVisible(true);
}

void TForm1::NextPage() {
  switch (PageControl1.ActivePageIndex()) {
    case kTopTab:
      // A skipped type page is still shown first: its set-up fills the install type state that
      // the later pages read.
      ShowPage(kTypeTab);
      if (TypePageSkipped(*this)) NextPage();
      break;
    case kTypeTab: ShowPage(kDirectoryTab); break;
    case kDirectoryTab: ShowPage(kShortcutTab); break;
    case kShortcutTab: ShowPage(kInstallTab); break;
    default: break;
  }
}

void TForm1::PreviousPage() {
  switch (PageControl1.ActivePageIndex()) {
    case kTypeTab: ShowPage(kTopTab); break;
    case kDirectoryTab:
      ShowPage(kTypeTab);
      if (TypePageSkipped(*this)) PreviousPage();
      break;
    case kShortcutTab: ShowPage(kDirectoryTab); break;
    default: break;
  }
}

void TForm1::Button3Click(TControl&) {
  if (!WaitForMedium()) return;
  PreviousPage();
}

void TForm1::Button5Click(TControl&) {
  if (!WaitForMedium()) return;
  QuietClose = true;
  Close();
}

void TForm1::PaintBox1Paint(TControl&) {
  // The manager draws on the box it was last given, whichever box asked.
  if (Bmpmanager) Bmpmanager->Paint();
}
