// The welcome page: its picture and the next button, which checks the medium and the machine
// before the wizard goes on.
#include "app/Unit1.h"
#include "common/uAdminiCheck.h"
#include "settings/MessageTable.h"
#include "ui/BmpManager.h"

void TForm1::TopTabShow(TControl&) {
  TTimerPause pause(Timer1);
  Button1.SetCaption(Setting("NextButton"));
  Bmpmanager->LoadPictures(Setting("TopImage"), "Data\\Install\\");
  Bmpmanager->SetPaintBox(&PaintBox2);
  Bmpmanager->SetInterval(MessageTable->Integer("TopImageTime", 5000));
}

void TForm1::Button1Click(TControl&) {
  if (!WaitForMedium()) return;
  switch (ProbeInstallState(Setting("KeyName"))) {
    case kProbeMayInstall: NextPage(); break;
    case kProbeNoRights: ShowPage(kAdminiErrorTab); break;
    case kProbeRegistered: ShowPage(kDuplicationTab); break;
    default: break;
  }
}
