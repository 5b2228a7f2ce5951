// The packager page: builds Installer.exe in the working folder from the program's own file and
// the Data\ tree beside it, logging each step and entry in Memo1.
#include "app/Unit1.h"
#include "forms/Application.h"
#include "packager/ReleaseBuilder.h"
#include "pack/PackFormat.h"
#include "platform/Platform.h"

void TForm1::PackageTabShow(TControl&) { QuietClose = true; }

void TForm1::Button17Click(TControl&) {
  // However the build ends, the page becomes usable again and the window may close.
  struct Restore {
    TForm1& f;
    ~Restore() {
      f.CheckBox5.SetEnabled(true);
      f.CheckBox7.SetEnabled(true);
      f.Button17.SetEnabled(true);
      f.PackagerBusy = false;
    }
  } restore{*this};
  PackagerBusy = true;
  RadioGroup1.SetEnabled(false);
  CheckBox5.SetEnabled(false);
  CheckBox7.SetEnabled(false);
  Button17.SetEnabled(false);
  BuildInstaller();
}

void TForm1::BuildInstaller() {
  Memo1.Clear();
  Application().ProcessMessages();  // show the cleared log before the build takes the thread

  ReleaseBuild build;
  build.programPath = Platform().ExecutablePath();
  build.root = "";  // the working folder: the program's own, made current at start-up
  build.outputPath = "Installer.exe";
  build.compress = CheckBox7.Checked();
  build.code = CheckBox5.Checked();
  build.magic = RadioGroup1.ItemIndex() == 1 ? packformat::kMagicInPlace : packformat::kMagicInstaller;
  build.deleteTempPack = true;
  ::BuildInstaller(build, [this](const std::string& line) {
    Memo1.AddLine(line);
    Application().ProcessMessages();
  });
}
