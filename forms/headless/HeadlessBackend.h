// The backend for tests: it keeps no windows, only the state the controls hold. Modal forms and
// message boxes are answered from scripts queued beforehand; timers tick when a test says so; the
// shell namespace is a list of folders the test gives.
//
// A modal form takes the next queued script when its modal run begins; the actions run in order
// (see THeadlessDriver::Run for the words), and after each one the form is asked whether its modal
// run has ended. A modal form without a script, or one that is still open when its script is used
// up, is a fault of the test and throws std::logic_error; so does a Yes/No message box without
// an answer.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "forms/Backend.h"

class TForm;

// What a modal form showed when its modal run began: its caption and the caption or text of
// every control, by name.
struct TShownModal {
  std::string formName;
  std::string caption;
  std::vector<std::pair<std::string, std::string>> texts;
  // The text of the named control; throws std::out_of_range when there is none.
  const std::string& Text(const std::string& control) const;
};

struct TShownMessage {
  std::string title;
  std::string text;
  TMsgBoxKind kind;
  int answer;
};

// One folder of the stand-in shell namespace. A folder with an empty parent is a top node of the
// tree (the root the tree shows); folders are told apart by path, or by display name when they
// have no path (virtual folders).
struct TFakeShellFolder {
  std::string path;
  std::string displayName;
  std::string parent;  // path (or display name) of the parent, empty for a top node
};

class THeadlessBackend : public IFormBackend {
 public:
  using TScriptStep = std::function<void(TForm&)>;

  THeadlessBackend();
  ~THeadlessBackend() override;
  THeadlessBackend(const THeadlessBackend&) = delete;
  THeadlessBackend& operator=(const THeadlessBackend&) = delete;

  // Queues the answer to the next modal form, as driver words ("type y", "click Button2", ...).
  void QueueModal(std::vector<std::string> words);
  // Queues an answer made of code steps (each may read the form, drive it, check things).
  void QueueModalSteps(std::vector<TScriptStep> steps);
  bool ModalScriptsLeft() const { return !modalScripts_.empty(); }
  // Queues the answer (mr::Ok, mr::Yes, mr::No) of the next message box.
  void QueueMessageAnswer(int answer) { messageAnswers_.push_back(answer); }

  const std::vector<TShownModal>& ShownModals() const { return shownModals_; }
  const std::vector<TShownMessage>& Messages() const { return messages_; }
  // Shown forms, the top one last; the top one is active unless another application is in front.
  const std::vector<TForm*>& ShownForms() const { return shown_; }
  TForm* TopForm() const { return shown_.empty() ? nullptr : shown_.back(); }
  void SetOtherApplicationInFront(bool f) { otherInFront_ = f; }
  const std::vector<TTimer*>& RunningTimers() const { return timers_; }
  bool MainLoopQuit() const { return quit_; }

  void SetShellFolders(std::vector<TFakeShellFolder> folders) { shell_ = std::move(folders); }
  const std::vector<TFakeShellFolder>& ShellFolders() const { return shell_; }
  void SetWorkArea(const TRect& r) { workArea_ = r; }

  // IFormBackend
  std::unique_ptr<IControlPeer> CreatePeer(TControl& control) override;
  void RunModal(TForm& form) override;
  void RunMainLoop() override { quit_ = false; }
  void QuitMainLoop() override { quit_ = true; }
  void ProcessMessages() override {}
  void TimerChanged(TTimer& timer, bool running) override;
  int ShowMessageBox(const std::string& title, const std::string& text, TMsgBoxKind kind) override;
  TRect WorkArea() override { return workArea_; }
  TRect FrameExtents(const TForm& form) override;
  bool IsActive(const TForm& form) override { return !otherInFront_ && TopForm() == &form; }
  void TitleChanged(TApplication&) override {}

  // For the peers.
  void FormShown(TForm& form, bool shown);

 private:
  IFormBackend* previous_;
  std::deque<std::vector<TScriptStep>> modalScripts_;
  std::deque<int> messageAnswers_;
  std::vector<TShownModal> shownModals_;
  std::vector<TShownMessage> messages_;
  std::vector<TForm*> shown_;
  std::vector<TTimer*> timers_;
  std::vector<TFakeShellFolder> shell_;
  TRect workArea_{0, 0, 1024, 768};
  bool otherInFront_ = false;
  bool quit_ = false;
};
