// TForm1, the one window of installer.exe: the wizard pages of the installer, the uninstaller and
// the packager on one page control, the state the pages share, the objects that do the work, the
// close rules and the 50 ms step timer.
//
// Life: the program entry creates the form and calls FormCreate (the start-up sequence); the
// window shows the first page; pages follow one another through their buttons while Timer1
// drives the engine and the pictures; a granted close ends the main loop; destroying the form
// runs FormDestroy, which frees what the form owns and, in a relaunched copy, records the copy's
// deletion at the next system start. Every end of the program, the stops during start-up
// included, goes through that destruction.
//
// The handlers of each page live in a file of their own (ui/TopTab.cpp, ui/Navigation.cpp,
// ui/MediumPrompts.cpp, packager/PackageTab.cpp); this unit holds the form's design, start-up and
// life cycle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "forms/Form.h"
#include "forms/ListCtrls.h"
#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/StdCtrls.h"
#include "forms/Timer.h"

class TFilePack;
class TOwnImage;
class TMessageTable;
class TBmpmanager;
class TInstall;

// Pages in page order; the index of each is its place in PageControl1.
enum PageIndex : int {
  kTopTab, kTypeTab, kDirectoryTab, kInstallTab, kAdminiErrorTab, kDuplicationTab, kCompleteTab,
  kShortcutTab, kPackageTab, kUnInstallTopTab, kUnInstallAdminiErrorTab, kUnInstallTab,
  kUnInstallCompleteTab, kUnInstallCheckTab, kPageCount
};

// ProgressState values.
namespace progress {
constexpr std::int32_t Nothing = 0;
constexpr std::int32_t Running = 1;
constexpr std::int32_t Cancelled = 2;
constexpr std::int32_t Finished = 3;
}  // namespace progress

// Page show handlers stop the step timer while they set their page up, and start it again at the
// end, also when the set-up fails (a picture that cannot be read must not stop the engine).
class TTimerPause {
 public:
  explicit TTimerPause(TTimer& timer) : timer_(timer) { timer_.SetTimerEnabled(false); }
  ~TTimerPause() { timer_.SetTimerEnabled(true); }
  TTimerPause(const TTimerPause&) = delete;
  TTimerPause& operator=(const TTimerPause&) = delete;

 private:
  TTimer& timer_;
};

class TForm1 : public TForm {
 public:
  TForm1();
  ~TForm1() override;

  // --- Components ------------------------------------------------------------------------------
  TPageControl& PageControl1;
  TTimer& Timer1;
  TTabSheet &TopTab, &TypeTab, &DirectoryTab, &InstallTab, &AdminiErrorTab, &DuplicationTab, &CompleteTab,
      &ShortcutTab, &PackageTab, &UnInstallTopTab, &UnInstallAdminiErrorTab, &UnInstallTab,
      &UnInstallCompleteTab, &UnInstallCheckTab;
  // Picture boxes PaintBox1 .. PaintBox13 (index 0 is PaintBox1).
  std::vector<TPaintBox*> PaintBoxes;
  TPaintBox &PaintBox1, &PaintBox2;
  TButton &Button1, &Button2, &Button3, &Button4, &Button5, &Button6, &Button7, &Button8, &Button9, &Button10,
      &Button11, &Button12, &Button13, &Button14, &Button15, &Button16, &Button17, &Button18, &Button19,
      &Button20, &Button21, &Button22, &Button23, &Button24, &Button25;
  // The packager page.
  TMemo& Memo1;
  TGroupBox& GroupBox4;
  TCheckBox& CheckBox7;  // Compress
  TCheckBox& CheckBox5;  // Code
  TRadioGroup& RadioGroup1;

  // --- Shared state, zeroed at creation ---------------------------------------------------------
  std::uint32_t RunMode = 0;
  std::unique_ptr<TFilePack> OwnPack;
  std::int64_t LastTickCount = 0;
  std::vector<std::string> InstallTypeHints;
  std::vector<std::int64_t> InstallTypeSizes;
  struct {
    std::string drive;  // the drive last asked for its free space
    std::int64_t bytes = 0;
  } FreeSpaceCache;
  std::int32_t ProgressState = progress::Nothing;
  bool InTimerTick = false;
  std::int64_t PackStart = 0;
  std::int32_t ShownPercent = 0;
  bool RemoveCopyOnExit = false;
  bool IsVistaOrLater = false;
  bool QuietClose = false;
  bool PackagerBusy = false;
  std::int32_t InstallTypeIndex = 0;
  std::string TargetDir;
  std::string InstallerFolder;
  std::string InstallerPath;
  bool ShortcutProgramsOn = false;
  bool ShortcutDesktopOn = false;
  bool ShortcutStartupOn = false;
  bool ShortcutAllUsersOn = false;
  std::unique_ptr<TBmpmanager> Bmpmanager;
  std::unique_ptr<TInstall> Engine;
  std::unique_ptr<TMessageTable> MessageTable;
  // The running program's own file, held from start-up to the end; its pack and image are read
  // only through it (app/OwnImage.h).
  std::unique_ptr<TOwnImage> OwnImage;

  // --- Life cycle (app/Unit1.cpp) -------------------------------------------------------------
  void FormCreate(TControl& sender);
  void FormClose(TControl& sender, TCloseAction& action);
  void FormDestroy(TControl& sender);
  void Timer1Timer(TControl& sender);
  void DetectRunMode();
  // A file of the Data\ tree from OwnPack, or from disk beside the executable without a pack.
  std::unique_ptr<TMemoryStream> LoadDataFile(const std::string& name);
  // The value of a setting (empty before the settings are loaded).
  std::string Setting(const std::string& name) const;
  // Ends the program without any question: QuietClose, then the end of the main loop.
  void EndProgram();
  bool InstallerMode() const { return RunMode == 0 || RunMode == 1 || RunMode == 2; }

  // --- Navigation (ui/Navigation.cpp) ----------------------------------------------------------
  void ShowPage(int index);
  void NextPage();
  void PreviousPage();
  void Button3Click(TControl& sender);
  void Button5Click(TControl& sender);
  void PaintBox1Paint(TControl& sender);

  // --- Welcome page (ui/TopTab.cpp) -----------------------------------------------------------
  void TopTabShow(TControl& sender);
  void Button1Click(TControl& sender);

  // --- Medium and disk prompts (ui/MediumPrompts.cpp) ------------------------------------------
  bool IsMediumPresent();
  // Returns once the medium is present (true), or false when the user chose to quit: the program
  // is then ending and the caller must stop.
  bool WaitForMedium();
  // The engine's disk request: 1 to check again, 0 to give up (the install is rolled back).
  int AskForDisk(const std::string& request);

  // --- Install page (ui/InstallTab.cpp) --------------------------------------------------------
  // The cancel button; also what a close request does while the install runs.
  void Button11Click(TControl& sender);

  // --- Packager page (packager/PackageTab.cpp) -------------------------------------------------
  void PackageTabShow(TControl& sender);
  void Button17Click(TControl& sender);
  void BuildInstaller();

 private:
  void StartUpDuties();
  bool LoadSettings();

  std::int64_t ownFileSize_ = 0;  // the running executable's size, read once at start-up
};
