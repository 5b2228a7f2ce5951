/*
 * Supplies the MainFormTest fixture used by the main form tests. SetUp resets the shared
 * Application and places a program file at C:\Setup\MakeInstaller.exe, and the Write helpers fill
 * the Data tree beside that file. Start creates a TProgramRun and runs its form, while Answer and
 * DialogTexts script and read the headless backend's modal dialogs; answers must be queued before
 * the action that shows those dialogs. TearDown destroys the run before resetting Application and
 * the sandbox.
 */
#include "tests/app/MainFormTestSupport.h"

#include "app/AppTexts.h"
#include "tests/BmpWriter.h"

const char kStandardSettings[] =
    "ApplicationName=Sample Setup\r\n"
    "FormCaption=Sample Caption\r\n"
    "UnInstApplicationName=Sample Remover\r\n"
    "UnInstFormCaption=Remove Sample\r\n"
    "KeyName=Sample\r\n"
    "NextButton=Next(N)\r\n"
    "TopImage=Top1,Top2\r\n"
    "TopImageTime=3000\r\n"
    "ExitDialogText=Quit setup?\r\n"
    "CompleteExitDialogText=Close now?\r\n"
    "UnInstExitDialogText=Quit removal?\r\n"
    "ErrorNowCancel=Undoing\r\n"
    "ErrorNowUnInstall=Removing\r\n"
    "DirectorySettingDefDir=C:\\Apps\r\n";

const char kProductList[] = "package0=\r\n{\r\n0,Product\\,0\r\n}\r\n";

void MainFormTest::SetUp() {
  SandboxTest::SetUp();
  Application().Reset();
  Application().SetTitle(kDefaultApplicationTitle);
  platform_.SetExecutablePath("C:\\Setup\\MakeInstaller.exe");
  platform_.SetCommandLineArguments({"C:\\Setup\\MakeInstaller.exe"});
  WriteFile("C/Setup/MakeInstaller.exe", std::string("MZ a program without a trailer"));
}

void MainFormTest::TearDown() {
  run.reset();  // its destruction still reaches the platform
  Application().Reset();
  SandboxTest::TearDown();
}

void MainFormTest::WriteSettings(const std::string& text) { WriteFile("C/Setup/Data/Share/MessageData.dat", text); }

void MainFormTest::WritePicture(const std::string& relative, int width, int height, std::uint32_t colour) {
  testbmp::TBmpFields f;
  f.width = width;
  f.height = height;
  // Each pixel row is padded to a multiple of 4 bytes; for example, width 5 gives 15 bytes, and
  // (15 + 3) / 4 * 4 = 16.
  const int stride = (width * 3 + 3) / 4 * 4;
  f.pixels.assign(static_cast<std::size_t>(stride * height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &f.pixels[static_cast<std::size_t>(y * stride + x * 3)];
      // The lowest byte of colour is written first, so 0x123456 is stored as 56 34 12 in each
      // pixel.
      p[0] = static_cast<std::uint8_t>(colour);
      p[1] = static_cast<std::uint8_t>(colour >> 8);
      p[2] = static_cast<std::uint8_t>(colour >> 16);
    }
  }
  WriteFile("C/Setup/Data/" + relative, testbmp::WriteBmp(f));
}

TProgramRun& MainFormTest::Start() {
  run = std::make_unique<TProgramRun>();
  run->Start();
  // Start-up can finish without a main form, and then no message loop runs and the run is returned
  // as it is.
  if (TMainForm* form = run->Form()) Application().Run(*form);
  return *run;
}

void MainFormTest::Answer(const std::vector<std::string>& answers) {
  for (const std::string& a : answers) {
    // Any answer other than "no" clicks Button1, so "yes" and "ok" give the same click.
    backend.QueueModal({a == "no" ? "click Button2" : "click Button1"});
  }
}

std::vector<std::string> MainFormTest::DialogTexts() const {
  std::vector<std::string> texts;
  // Reads Label1 from each modal in the order the backend recorded it, including modals the test
  // itself closed.
  for (const TShownModal& m : backend.ShownModals()) texts.push_back(m.Text("Label1"));
  return texts;
}
