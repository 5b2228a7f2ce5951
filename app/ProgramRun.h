// One run of installer.exe from its start to its exit code: the start-up sequence (the run mode,
// the relaunch of a packed file, the settings, the log, the product's run lock, the engine), then
// one front end over the run's context: the unattended run (app/UnattendedRun.h), which builds no
// window and no page, or the main form with the wizard's pages (app/MainForm.h).
//
// Life: the entry creates the run and calls Start; with a main form, the application's main loop
// runs it; destroying the run frees the form, then what the run owns in order, and, in a
// relaunched copy, records the copy's deletion at the next system start. Every end of the
// program, the stops during start-up included, goes through that destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "app/Relaunch.h"
#include "app/RunMode.h"
#include "wizard/PageContext.h"

class TOwnImage;

class TProgramRun {
 public:
  TProgramRun();
  ~TProgramRun();
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  // The start-up sequence, then the run's front end: an unattended run is carried out to its end
  // here; an interactive one gets its main form (the application's main form, its first page
  // shown), which the caller runs.
  void Start();

  PageContext Context;
  WizardState& State() { return Context.State; }
  // The window of an interactive run; none for an unattended run or a run that ended in its
  // start-up.
  TMainForm* Form() { return form_.get(); }

 private:
  void DetectRunMode();
  void StartUpDuties();
  // The switches could not be read: the run ends with exitcode::kBadSwitch and a log line.
  void RefuseSwitches();
  // Opens the log the switches ask for (or, unattended, the default one) and writes the command
  // line to it. A /LOG= that TRunLog::OpenNamed refuses is reported in the default log instead;
  // false then (and at every later call), and the run must end with exitcode::kBadSwitch before
  // it does anything.
  bool OpenRunLog();
  // The end of a run that stops in its start-up or runs unattended: the exit code set and, when
  // there is a log, written to it; the program ended.
  void EndRun(int code);
  // A notice of the start-up: its dialog, or in a silent run a line of the log.
  void StartUpNotice(const std::string& text);
  bool LoadSettings();
  // Writes and starts the temporary copy (app/Relaunch.h); a single-file release's copy leaves the
  // product behind (app/SingleFileRelease.h). False when it was not started.
  bool RelaunchCopy(const OwnFileFacts& facts, const std::string& passedOn, TRelaunchWait* wait);
  // The installer copy of a single-file release holds the started file's product region from here
  // to the end of the run; false when the release carries one that cannot be opened, or the
  // started file no longer carries this copy's settings.
  bool OpenProduct();

  bool logRefused_ = false;       // the /LOG= was refused (see OpenRunLog)
  std::int64_t ownFileSize_ = 0;  // where the running executable's trailer ends, read once at start-up
  // The running program's own file, held from start-up to the end; its pack and image are read
  // only through it (app/OwnImage.h).
  std::unique_ptr<TOwnImage> ownImage_;
  std::unique_ptr<TMainForm> form_;
};
