// TMainForm, the one window of an interactive installer.exe: the page control with the pages of
// the installer, the uninstaller and the packager, the 50 ms engine timer (with the idle batches
// that follow one another between its ticks), and the close rules. The program's start-up
// (app/ProgramRun.h) has run before it is built; an unattended run builds none.
// The pages own their controls and handlers (pages/, built from the page table); the state they
// share, the settings, the pictures and the sessions reach them through the run's context.
//
// Life: the run builds the form over its context and shows the first page; pages follow one
// another through their buttons while the engine timer drives the session and the pictures; a
// granted close ends the main loop; destroying the form stops the timer and the idle batches.
#pragma once

#include <cstdint>

#include "forms/Form.h"
#include "forms/PageControl.h"
#include "forms/Timer.h"
#include "pages/PageTable.h"
#include "wizard/PageContext.h"

class TMainForm : public TForm {
 public:
  explicit TMainForm(PageContext& context);
  ~TMainForm() override;

  PageContext& Context;
  TPageControl& pageControl;  // PageControl1
  TTimer& engineTimer;        // Timer1

  // The pages of pages/PageTable.h, each on its sheet of pageControl (its place is its
  // PageIndex).
  TWizardPages Pages;

  // The first page of the run mode, the picture manager, the engine timer and the idle batches.
  void ShowFirstPage();
  void CloseQuery(TControl& sender, TCloseAction& action);
  void EngineTimerTick(TControl& sender);
  WizardState& State() { return Context.State; }

 private:
  // The application's idle work: a timer tick's work at once while the session runs and the timer
  // is on (pages turn it off around their questions); true while there is more.
  bool RunIdleBatch();
};
