// The run's context: the shared state, the settings, the pictures, the engine, the sessions, and,
// once a window is attached, the page flow and the window's own services (the owner of dialogs,
// the step timer, the end of the program). Pages hold a reference to it and never reach the main
// form itself; the unattended run uses it with no window at all.
//
// The program's start-up fills the services (settings, engine, pack) before any window exists;
// until then they are absent and the context answers as if the settings were empty. An
// interactive run then attaches its main form's window, page control and timer, before any page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/Stream.h"
#include "settings/SettingKeys.h"
#include "wizard/InstallChoices.h"
#include "wizard/PageFlow.h"
#include "wizard/RunLog.h"
#include "wizard/WizardState.h"

class INamedLock;
class IPrompts;
class TInstallSession;
class TRemovalSession;
class TBmpmanager;
class TFilePack;
class TForm;
class TInstall;
class TMessageTable;
class TPageControl;
class TProductRegion;
class TTimer;

// The objects the run owns and its front end uses, freed by the run in this order: settings,
// pictures, engine, pack, the held image, and last the product's run lock.
struct WizardServices {
  // The running program's own file as the run holds it from start-up: the pack and the
  // uninstaller's image are read only through it.
  std::shared_ptr<TStream> OwnImage;
  std::unique_ptr<TFilePack> OwnPack;  // the pack of the running file, in the packed run modes
  // The product of a single-file release, read from the started file (held by the region); none
  // for a medium, whose product lies beside the started file.
  std::shared_ptr<TProductRegion> Product;
  std::unique_ptr<TMessageTable> MessageTable;
  std::unique_ptr<TBmpmanager> Bmpmanager;
  std::unique_ptr<TInstall> Engine;
  std::unique_ptr<INamedLock> RunLock;  // held by an installer or uninstaller run (wizard/RunLock.h)
  // The run's questions and notices, its log (open only when one was asked for) and the
  // installation session; made on first use (the dialogs of the window), or set beforehand by an
  // unattended run.
  std::unique_ptr<IPrompts> Prompts;
  TRunLog Log;
  std::unique_ptr<TInstallSession> Session;
  std::unique_ptr<TRemovalSession> Removal;

  WizardServices();
  ~WizardServices();
  void FreeInOrder();
};

// Stops the step timer for the lifetime of the guard (a page setting itself up), and starts it
// again at the end, also when the set-up fails: a picture that cannot be read must not stop the
// engine.
class TTimerPause {
 public:
  explicit TTimerPause(TTimer& timer);
  ~TTimerPause();
  TTimerPause(const TTimerPause&) = delete;
  TTimerPause& operator=(const TTimerPause&) = delete;

 private:
  TTimer& timer_;
};

class PageContext {
 public:
  // No window yet (the start-up, and the whole of an unattended run).
  PageContext() = default;
  PageContext(TForm& window, TPageControl& pages, TTimer& timer) { AttachWindow(window, pages, timer); }
  PageContext(const PageContext&) = delete;
  PageContext& operator=(const PageContext&) = delete;
  // The interactive run's window: from now on the pages can be shown and dialogs have an owner.
  void AttachWindow(TForm& window, TPageControl& pages, TTimer& timer);

  WizardState State;
  WizardServices Services;

  // --- The install choices -----------------------------------------------------------------------
  // Read by everyone; changed only through these calls (the pages, the start-up, the machine check
  // and the unattended run), so that one owner knows every change.
  const TInstallChoices& Choices() const { return choices_; }
  void ChooseType(std::int32_t index) { choices_.TypeIndex = index; }
  void ChooseDestination(std::string folder) { choices_.TargetDir = std::move(folder); }
  void ChooseShortcuts(const TShortcutChoices& shortcuts) { choices_.Shortcuts = shortcuts; }

  // --- Settings and data ---------------------------------------------------------------------
  // The value of a setting (empty before the settings are loaded). Callers name their keys by
  // the constants of settings/SettingKeys.h (key::ExitButton).
  std::string Setting(std::string_view name) const;
  // A switch that is on only when its whole value is "true", ignoring case.
  bool SwitchSetting(std::string_view name) const;
  // An integer setting with its default for a missing or malformed value.
  std::int32_t IntegerSetting(std::string_view name, std::int32_t defaultValue) const;
  // A file of the Data\ tree from the pack, or from disk beside the started file without one.
  std::unique_ptr<TMemoryStream> LoadDataFile(const std::string& name) const;

  // A settings text with the placeholder groups of kind replaced by this machine's values.
  std::string Expand(const std::string& text, ExpandKind kind);
  // The free bytes on the drive of the chosen destination, asked once per drive.
  std::int64_t TargetFreeSpace();

  // --- Pictures ------------------------------------------------------------------------------------
  // Loads the page's picture set (named by its setting) from its folder, shows it in box, with
  // its interval setting (5000 ms when missing).
  void ShowPictures(const TPictureRow& pictures, class TPaintBox& box);
  // Pictures without an interval of their own follow the percentage of a progress page.
  void PicturesFollow(std::int32_t percent);
  // Repaints the current picture box (the shared paint handler of every picture box).
  void PaintPictures();

  // --- Page flow -----------------------------------------------------------------------------------
  // Makes the page active (its show handler runs); an index outside the pages does nothing.
  void ShowPage(int index);
  int ActivePage() const;
  // A move of the page flow (wizard/PageFlow.h) from the active page, passing over the pages the
  // settings leave out; nothing where the flow has no such move.
  void Move(TMove move);
  // The pages the settings leave out (kPassOverRules of wizard/PageFlow.h).
  TPageSet PassedOverPages() const;

  // --- The run -------------------------------------------------------------------------------------
  // The questions and notices of this run, and its installation and removal sessions (see
  // WizardServices).
  IPrompts& Prompts();
  TInstallSession& Session();
  TRemovalSession& Removal();
  // One batch of the steps of the run mode's session (the installation, or in the uninstaller the
  // removal) for budgetMs on the platform's clock (one step for 0); nothing without an engine.
  void RunSessionBatch(std::uint32_t budgetMs);
  // The run mode's session is running its engine.
  bool SessionRunning() const;
  // Where the run mode's session stands; nothing before it exists.
  ProgressState Progress() const;

  // --- The window ----------------------------------------------------------------------------------
  bool HasWindow() const { return window_ != nullptr; }
  TForm& Window() { return *window_; }
  // The owner of the run's dialogs: the window, or none before it exists.
  TForm* DialogOwner() { return window_; }
  TTimer& StepTimer() { return *timer_; }
  // The window's caption as the settings give it; kept for the window that is attached later.
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Ends the program without any question.
  void EndProgram();
  // Closes the window without a question (the exit buttons).
  void CloseQuietly();

 private:
  TForm* window_ = nullptr;
  TPageControl* pages_ = nullptr;
  TTimer* timer_ = nullptr;
  std::optional<std::string> caption_;  // set by the start-up from the settings
  TInstallChoices choices_;
};
