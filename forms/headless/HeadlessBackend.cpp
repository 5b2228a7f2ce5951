/*
 * A backend that shows nothing: while it exists it is the application's backend, and it gives
 * forms, shell trees and other controls peers that record state instead of drawing. Forms report
 * visibility into a shown list, timers report into a running list, shell trees list folders from
 * ShellFolders, modal forms run queued scripts in place of a message loop, and message boxes take
 * queued answers. Tests queue scripts and answers before the code under test opens the form or
 * box.
 */
#include "forms/headless/HeadlessBackend.h"

#include <algorithm>
#include <stdexcept>

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/ShellTree.h"
#include "forms/Timer.h"
#include "forms/headless/Driver.h"

const std::string& TShownModal::Text(const std::string& control) const {
  // Linear search; with duplicate control names the first one wins.
  for (const auto& [name, text] : texts)
    if (name == control) return text;
  // std::out_of_range, unlike the driver's std::logic_error.
  throw std::out_of_range("the shown form " + formName + " has no control " + control);
}

namespace {

class TQuietPeer : public IControlPeer {
 public:
  void Changed(Prop) override {}
};

class TFormPeer : public IControlPeer {
 public:
  TFormPeer(THeadlessBackend& backend, TForm& form) : backend_(backend), form_(form) {}
  // A destroyed form leaves the shown list, so no dangling pointer stays there.
  ~TFormPeer() override { backend_.FormShown(form_, false); }
  void Changed(Prop what) override {
    // Only visibility matters to this backend; other changes are ignored.
    if (what == Prop::Visible) backend_.FormShown(form_, form_.Visible());
  }

 private:
  THeadlessBackend& backend_;
  TForm& form_;
};

// Folders without a path are keyed by display name, which the folder list uses as a parent
// reference.
std::string KeyOf(const TShellNode& n) { return n.path.empty() ? n.displayName : n.path; }

class TShellPeer : public IControlPeer, public IShellTreePeer {
 public:
  TShellPeer(THeadlessBackend& backend, TShellTreeView& tree) : backend_(backend), tree_(tree) {}
  void Changed(Prop) override {}
  IShellTreePeer* AsShellTree() override { return this; }
  void Refresh() override {}

  std::vector<TShellNode> Children(const TShellNode* parent) override {
    // Top folders are those whose parent key is empty.
    const std::string parentKey = parent ? KeyOf(*parent) : std::string();
    std::vector<TShellNode> out;
    for (const auto& f : backend_.ShellFolders()) {
      if (f.parent != parentKey) continue;
      TShellNode node{f.path, f.displayName};
      // The top nodes are the tree's root; the filter sees every folder below it.
      if (parent && !tree_.AcceptFolder(node)) continue;
      out.push_back(node);
    }
    return out;
  }

  bool SelectPath(const std::string& path) override {
    std::vector<TShellNode> level = Children(nullptr);
    // Depth first through listed folders only, as a tree that expands towards the path.
    std::vector<TShellNode> stack(level.rbegin(), level.rend());
    while (!stack.empty()) {
      TShellNode node = stack.back();
      stack.pop_back();
      if (!node.path.empty() && SameFolder(node.path, path)) {
        // Reselecting the current folder raises no second OnChange.
        if (!(tree_.HasSelection() && tree_.Selected() == node)) tree_.SelectionFromBackend(node);
        return true;
      }
      const auto kids = Children(&node);
      stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return false;
  }

 private:
  static bool SameFolder(const std::string& a, const std::string& b) {
    auto trim = [](std::string s) {
      while (s.size() > 3 && s.back() == '\\') s.pop_back();
      return s;
    };
    return trim(a) == trim(b);
  }
  THeadlessBackend& backend_;
  TShellTreeView& tree_;
};

}  // namespace

// The previous backend is kept so the destructor can restore it.
THeadlessBackend::THeadlessBackend() { previous_ = Application().SetBackend(this); }

THeadlessBackend::~THeadlessBackend() {
  Application().SetBackend(previous_);
  // Resets the application after restoring, so the next test starts from a fresh application.
  Application().Reset();
}

void THeadlessBackend::QueueModal(std::vector<std::string> words) {
  std::vector<TScriptStep> steps;
  for (auto& w : words)
    steps.push_back([this, w](TForm& f) { THeadlessDriver(*this, f).Run(w); });
  // Scripts are used first-in first-out, one per RunModal.
  modalScripts_.push_back(std::move(steps));
}

void THeadlessBackend::QueueModalSteps(std::vector<TScriptStep> steps) { modalScripts_.push_back(std::move(steps)); }

std::unique_ptr<IControlPeer> THeadlessBackend::CreatePeer(TControl& control) {
  switch (control.Kind()) {
    case ControlKind::Form:
      return std::make_unique<TFormPeer>(*this, static_cast<TForm&>(control));
    case ControlKind::ShellTree:
      return std::make_unique<TShellPeer>(*this, static_cast<TShellTreeView&>(control));
    case ControlKind::Timer:
      // Timers get no peer; they report to TimerChanged instead.
      return nullptr;
    default:
      return std::make_unique<TQuietPeer>();
  }
}

void THeadlessBackend::FormShown(TForm& form, bool shown) {
  // Removing first keeps each form at most once; showing again moves it to the end.
  shown_.erase(std::remove(shown_.begin(), shown_.end(), &form), shown_.end());
  if (shown) shown_.push_back(&form);
}

namespace {
void CollectTexts(TControl& c, std::vector<std::pair<std::string, std::string>>& out) {
  for (auto& child : c.Children()) {
    // Depth-first name and caption pairs; the form itself is not included.
    out.emplace_back(child->Name(), child->Caption());
    CollectTexts(*child, out);
  }
}
}  // namespace

void THeadlessBackend::RunModal(TForm& form) {
  TShownModal shown{form.Name(), form.Caption(), {}};
  CollectTexts(form, shown.texts);
  // Recorded before the script runs, so a test can inspect the form even when the run throws.
  shownModals_.push_back(shown);
  if (modalScripts_.empty())
    throw std::logic_error("modal form " + form.Name() + " shown without a script");
  const std::vector<TScriptStep> steps = std::move(modalScripts_.front());
  modalScripts_.pop_front();
  for (const auto& step : steps) {
    step(form);
    // Returns as soon as a step ends the modal run; any later steps are not run.
    if (form.ModalEnded()) return;
  }
  throw std::logic_error("modal form " + form.Name() + " still open after its script");
}

void THeadlessBackend::TimerChanged(TTimer& timer, bool running) {
  // Same pattern as FormShown: at most one entry per timer.
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &timer), timers_.end());
  if (running) timers_.push_back(&timer);
}

int THeadlessBackend::ShowMessageBox(const std::string& title, const std::string& text, TMsgBoxKind kind) {
  // Without a queued answer an OK box counts as OK.
  int answer = mr::Ok;
  if (!messageAnswers_.empty()) {
    answer = messageAnswers_.front();
    messageAnswers_.pop_front();
  } else if (kind == TMsgBoxKind::YesNo) {
    // Throws before recording, so the unanswered box does not appear among the messages.
    throw std::logic_error("Yes/No message box without an answer: " + text);
  }
  messages_.push_back({title, text, kind, answer});
  return answer;
}

TRect THeadlessBackend::FrameExtents(const TForm& form) {
  // Fixed stand-ins for a caption bar and a thin frame, so that centring has a frame to count.
  switch (form.BorderStyle()) {
    case TBorderStyle::None:
      // The rectangle holds frame thicknesses on each side, not coordinates.
      return {0, 0, 0, 0};
    case TBorderStyle::Sizeable:
      return {4, 23, 4, 4};
    default:
      return {3, 22, 3, 3};
  }
}
