// The state the run's front ends share (the wizard's pages, or the unattended run), and the numbers
// they compare. The run owns one WizardState for its whole life (app/ProgramRun.h); each field says
// which part of the program writes it. Everything starts zeroed. The install choices (type,
// destination, shortcuts) are not here: the run's context owns them (wizard/InstallChoices.h,
// wizard/PageContext.h) and only its Choose calls change them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Version.h"
#include "settings/Placeholders.h"
#include "wizard/ExitCodes.h"
#include "wizard/InstallChoices.h"
#include "wizard/PageList.h"
#include "wizard/Switches.h"

// Pages by their place in the page control, one per row of wizard/PageList.h.
#define KIT_PAGE_INDEX(name) k##name##Tab,
enum PageIndex : int { KIT_PAGES(KIT_PAGE_INDEX) kPageCount };
#undef KIT_PAGE_INDEX

// The role of this process, decided once at start-up from the trailer of its own file and its
// command line. The numbers are the ones the program has always used.
enum class RunMode : std::uint32_t {
  UnpackedInstaller = 0,  // installer over the Data\ tree beside the program
  Installer = 1,          // installer in a relaunched copy, data in its pack
  InPlaceInstaller = 2,   // installer run where it was started, data beside it
  Uninstaller = 5,        // uninstaller in a relaunched copy
  Packager = 10,          // builds Installer.exe from the Data\ tree
  Relaunch = 255,         // starts a temporary copy of itself and ends
};

constexpr bool IsInstallerMode(RunMode m) {
  return m == RunMode::UnpackedInstaller || m == RunMode::Installer || m == RunMode::InPlaceInstaller;
}

// Where an installation or a removal stands; the close rules depend on it. The sessions own it
// (wizard/InstallSession.h, wizard/RemovalSession.h) and everyone else reads it through them.
enum class ProgressState : std::int32_t {
  Nothing = 0,    // nothing started yet
  Running = 1,    // an installation or a removal is running
  Cancelled = 2,  // an installation was cancelled (or failed) and is being undone
  Finished = 3,   // done: the completion page is next or showing
};

struct WizardState {
  // --- Start-up (the run-mode decision) ---------------------------------------------------------
  RunMode Mode = RunMode::UnpackedInstaller;
  std::int64_t PackStart = 0;
  std::string InstallerPath;    // the file the user started (the medium's Installer.exe)
  std::string InstallerFolder;  // its folder, with a trailing backslash
  bool RemoveCopyOnExit = false;
  bool IsVistaOrLater = false;

  // --- The installed release (the welcome page's check, wizard/MachineCheck.h) ----------------------
  std::string InstalledVersion;  // its DisplayVersion; empty when none is registered or it has none
  TVersionOrder InstalledOrder = TVersionOrder::Unknown;  // how it stands to this release

  // --- Install type page: what it shows of each type ----------------------------------------------
  std::vector<std::int64_t> InstallTypeSizes;  // rebuilt at every show of the type page
  std::vector<std::string> InstallTypeHints;   // unexpanded, rebuilt with the sizes

  // --- Destination page ----------------------------------------------------------------------------
  ::FreeSpaceCache FreeSpaceCache;  // the destination drive's free space, asked once per drive

  // --- Close rules --------------------------------------------------------------------------------
  bool QuietClose = false;    // set by pages that end the program without a question
  bool PackagerBusy = false;  // set by the packager page while a build runs

  // --- The command line (start-up) ----------------------------------------------------------------
  TSwitches Switches;
  // The uninstaller copy of a silent removal: the started UnInstall.exe and its process, which
  // waits for the exit code and whose file goes once it has ended.
  std::string StartedFile;
  std::uint32_t HandoffProcess = 0;

  // --- The end -------------------------------------------------------------------------------------
  // The process's exit code (see wizard/ExitCodes.h). An installation or removal that ends before
  // its completion page was cancelled, unless a failure or a refusal said otherwise; the pages set
  // it as the run goes. The packager and the relaunching start end with kDone.
  int ExitCode = exitcode::kCancelled;

  // --- Step timer (main form) ---------------------------------------------------------------------
  std::int64_t LastTickCount = 0;
  bool InTimerTick = false;
};

// The needed bytes of the chosen install type; 0 when the settings give no size for it.
inline std::int64_t NeededBytes(const WizardState& s, const TInstallChoices& c) {
  if (c.TypeIndex < 0 || static_cast<std::size_t>(c.TypeIndex) >= s.InstallTypeSizes.size()) return 0;
  return s.InstallTypeSizes[static_cast<std::size_t>(c.TypeIndex)];
}
