// TForm1, the one window of installer.exe: the page control with the pages of the installer, the
// uninstaller and the packager, the 50 ms step timer (with the idle batches that follow one
// another between its ticks), the start-up sequence and the close rules.
// The pages own their controls and handlers (pages/, built from the page table); the state they
// share, the settings, the pictures and the engine reach them through Context.
//
// Life: the program entry creates the form and calls FormCreate (the start-up sequence); the
// window shows the first page; pages follow one another through their buttons while Timer1
// drives the engine and the pictures; a granted close ends the main loop; destroying the form
// runs FormDestroy, which frees what the form owns and, in a relaunched copy, records the copy's
// deletion at the next system start. Every end of the program, the stops during start-up
// included, goes through that destruction.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/Form.h"
#include "forms/PageControl.h"
#include "forms/Timer.h"
#include "pages/PageTable.h"
#include "wizard/PageContext.h"

class TOwnImage;

class TForm1 : public TForm {
 public:
  TForm1();
  ~TForm1() override;

  TPageControl& PageControl1;
  TTimer& Timer1;
  PageContext Context;

  // The pages of pages/PageTable.h, each on its sheet of PageControl1 (its place is its
  // PageIndex).
  TWizardPages Pages;

  void FormCreate(TControl& sender);
  void FormClose(TControl& sender, TCloseAction& action);
  void FormDestroy(TControl& sender);
  void Timer1Timer(TControl& sender);
  // Ends the program without any question.
  void EndProgram() { Context.EndProgram(); }
  WizardState& State() { return Context.State; }

 private:
  void DetectRunMode();
  void StartUpDuties();
  // The switches could not be read: the run ends with exitcode::kBadSwitch and a log line, no
  // window (app/Unattended.cpp).
  void RefuseSwitches();
  // The whole installation with no window, as the switches say; the exit code tells how it ended
  // (app/Unattended.cpp).
  void RunUnattendedInstall();
  // The whole removal with no window; with a handoff process, its exit code goes to that process
  // before the started UnInstall.exe and its folder are removed (app/Unattended.cpp).
  void RunUnattendedUninstall();
  // Opens the log the switches ask for (or, unattended, the default one) and writes the command
  // line to it. A /LOG= that TRunLog::OpenNamed refuses is reported in the default log instead;
  // false then (and at every later call), and the run must end with exitcode::kBadSwitch before
  // it does anything.
  bool OpenRunLog();
  // A silent run's prompts: the unattended answers, written to the log.
  void BeginUnattended();
  // The end of a run that stops in its start-up or runs unattended: the exit code set and, when
  // there is a log, written to it; the program ended.
  void EndRun(int code);
  // A notice of the start-up: its dialog, or in a silent run a line of the log.
  void StartUpNotice(const std::string& text);
  bool logRefused_ = false;  // the /LOG= was refused (see OpenRunLog)
  bool LoadSettings();
  void CreateEngine();
  // One batch of engine steps; an installation that stops in Failed is handed to the install page.
  void RunEngineStep();
  // The application's idle work: a timer tick's work at once while the engine runs and the timer
  // is on (pages turn it off around their questions); true while there is more.
  bool RunIdleBatch();

  std::int64_t ownFileSize_ = 0;  // where the running executable's trailer ends, read once at start-up
  // The running program's own file, held from start-up to the end; its pack and image are read
  // only through it (app/OwnImage.h).
  std::unique_ptr<TOwnImage> ownImage_;
};
