/*
 * Holds one process-wide application object that hands its work to the installed backend. Title
 * changes, quitting and message pumping are skipped when no backend is set, while Run,
 * ShowMessageBox and ShowException go through Backend(), which then throws std::logic_error.
 */
#include "forms/Application.h"

#include <stdexcept>

#include "forms/Form.h"

TApplication& Application() {
  // A function-local static, built on the first call and the same object for every caller.
  static TApplication app;
  return app;
}

void TApplication::SetTitle(const std::string& t) {
  title_ = t;
  if (backend_) backend_->TitleChanged(*this);
}

void TApplication::Run(TForm& mainForm) {
  mainForm_ = &mainForm;
  // A program ended from inside its start-up never shows its window.
  if (terminated_) return;
  mainForm.Show();
  // Checked again because Terminate may be called while the form is being shown.
  if (!terminated_) Backend().RunMainLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (backend_) backend_->QuitMainLoop();
}

void TApplication::Reset() {
  mainForm_ = nullptr;
  terminated_ = false;
  OnIdle = nullptr;
}

void TApplication::ProcessMessages() {
  if (backend_) backend_->ProcessMessages();
}

int TApplication::ShowMessageBox(const std::string& title, const std::string& text, TMsgBoxKind kind) {
  return Backend().ShowMessageBox(title, text, kind);
}

void TApplication::ShowException(const std::exception& e) { ShowMessageBox(title_, e.what(), TMsgBoxKind::Error); }

IFormBackend& TApplication::Backend() {
  if (!backend_) throw std::logic_error("no form backend installed");
  return *backend_;
}

IFormBackend* TApplication::SetBackend(IFormBackend* b) {
  IFormBackend* old = backend_;
  backend_ = b;
  return old;
}
