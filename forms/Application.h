// The application object: its title, its main form, the backend in use and the plain message
// boxes of the system.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "forms/Backend.h"

class TForm;

class TApplication {
 public:
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t);

  TForm* MainForm() const { return mainForm_; }
  // Names the main form before Run, so that a close or Terminate during its creation counts.
  void SetMainForm(TForm& f) { mainForm_ = &f; }
  // Shows the main form and runs the main loop until Terminate (headless: returns at once).
  void Run(TForm& mainForm);
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Starts over: no main form, not terminated, no idle work (between tests, or a second run of a
  // tool).
  void Reset();
  void ProcessMessages();
  // Work done while the main loop has no message to handle: the handler answers true while it
  // has more, and the loop then calls it again as soon as the messages that came meanwhile are
  // handled, instead of waiting for the next one. Modal loops never call it.
  std::function<bool()> OnIdle;
  // For backends' main loops (and tests): runs OnIdle once; true while it has more work.
  bool Idle() { return OnIdle && OnIdle(); }

  int ShowMessageBox(const std::string& title, const std::string& text, TMsgBoxKind kind);
  // The standard error box: the exception's message under the application title.
  void ShowException(const std::exception& e);

  IFormBackend& Backend();
  bool HasBackend() const { return backend_ != nullptr; }
  // Installs b (not owned) and returns the one it replaces.
  IFormBackend* SetBackend(IFormBackend* b);

 private:
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  IFormBackend* backend_ = nullptr;
};

TApplication& Application();
