/*
 * Implements the run's context. Settings lookups fall back to empty or default values while no
 * message table exists, and the window pieces are attached after start-up. A page move combines
 * the active page, the pass-over rules and the move table into one target page. Prompts and
 * sessions are made on first use and share the context's state, choices, services and log. Session
 * calls go to the removal session in the uninstaller mode and to the install session otherwise.
 */
#include "wizard/PageContext.h"

#include "engine/Install.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/Timer.h"
#include "pack/uFilePack.h"
#include "platform/Platform.h"
#include "settings/DataFiles.h"
#include "wizard/InstallSession.h"
#include "wizard/RemovalSession.h"
#include "wizard/Prompts.h"
#include "settings/MessageTable.h"
#include "ui/BmpManager.h"
#include "wizard/PageFlow.h"

WizardServices::WizardServices() = default;
WizardServices::~WizardServices() { FreeInOrder(); }

// Sessions and prompts go before the settings, engine and pack they use, and the run lock is
// released last; after this call the later member destructors find these pointers empty.
void WizardServices::FreeInOrder() {
  Removal.reset();
  Session.reset();
  Prompts.reset();
  MessageTable.reset();
  Bmpmanager.reset();
  Engine.reset();
  Product.reset();
  OwnPack.reset();
  OwnImage.reset();
  RunLock.reset();
}

// The destructor enables the timer whatever its state was before the guard.
TTimerPause::TTimerPause(TTimer& timer) : timer_(timer) { timer_.SetTimerEnabled(false); }
TTimerPause::~TTimerPause() { timer_.SetTimerEnabled(true); }

// A caption stored before the window existed is applied now; later captions reach the window
// through SetCaption.
void PageContext::AttachWindow(TForm& window, TPageControl& pages, TTimer& timer) {
  window_ = &window;
  pages_ = &pages;
  timer_ = &timer;
  if (caption_) window_->SetCaption(*caption_);
}

// With a window attached, its caption is used; without one, the stored caption or an empty string.
std::string PageContext::Caption() const { return window_ ? window_->Caption() : caption_.value_or(std::string()); }

void PageContext::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (window_) window_->SetCaption(caption);
}

std::string PageContext::Setting(std::string_view name) const {
  return Services.MessageTable ? Services.MessageTable->Value(name) : std::string();
}

bool PageContext::SwitchSetting(std::string_view name) const {
  return Services.MessageTable && Services.MessageTable->SwitchOn(name);
}

std::int32_t PageContext::IntegerSetting(std::string_view name, std::int32_t defaultValue) const {
  return Services.MessageTable ? Services.MessageTable->Integer(name, defaultValue) : defaultValue;
}

std::unique_ptr<TMemoryStream> PageContext::LoadDataFile(const std::string& name) const {
  return TDataFiles(Services.OwnPack.get(), State.InstallerFolder).Load(name);
}

std::string PageContext::Expand(const std::string& text, ExpandKind kind) {
  PlaceholderValues values;
  // Free space is passed as a callable, not a number, so the drive is queried only when
  // ExpandPlaceholders calls it.
  values.freeBytes = [this] { return TargetFreeSpace(); };
  values.neededBytes = NeededBytes(State, choices_);
  values.applicationTitle = Application().Title();
  values.formCaption = Caption();
  values.destDirectory = Setting(key::DestDirectory);
  values.targetDir = choices_.TargetDir;
  values.isVistaOrLater = State.IsVistaOrLater;
  values.productVersion = Setting(key::ProductVersion);
  values.installedVersion = State.InstalledVersion;
  return ExpandPlaceholders(text, kind, values);
}

std::int64_t PageContext::TargetFreeSpace() { return GetTargetFreeSpace(choices_.TargetDir, State.FreeSpaceCache); }

void PageContext::ShowPictures(const TPictureRow& pictures, TPaintBox& box) {
  if (!Services.Bmpmanager) return;
  Services.Bmpmanager->LoadPictures(Setting(pictures.key), pictures.folder, &box);
  Services.Bmpmanager->SetPaintBox(&box);
  Services.Bmpmanager->SetInterval(IntegerSetting(pictures.timeKey, 5000));
}

// Only an interval of 0 follows progress; the 64-bit product cannot overflow, and dividing by 101
// keeps the frame below FrameCount: with 10 frames, 100% gives 1000/101 = 9 and 50% gives 4.
void PageContext::PicturesFollow(std::int32_t percent) {
  TBmpmanager* pictures = Services.Bmpmanager.get();
  if (!pictures || pictures->GetInterval() != 0) return;
  pictures->SelectFrame(static_cast<std::int32_t>(static_cast<std::int64_t>(percent) * pictures->FrameCount() / 101));
}

void PageContext::PaintPictures() {
  // The manager draws on the box it was last given, whichever box asked.
  if (Services.Bmpmanager) Services.Bmpmanager->Paint();
}

void PageContext::ShowPage(int index) {
  if (!pages_ || index < 0 || index >= pages_->PageCount()) return;
  pages_->SetActivePageIndex(index);
  pages_->Page(index).SetVisible(true);
}

int PageContext::ActivePage() const { return pages_ ? pages_->ActivePageIndex() : -1; }

TPageSet PageContext::PassedOverPages() const {
  TPageSet passed = 0;
  // Without a message table, a WhenEmpty rule still passes its page over (empty setting), while a
  // switch rule never does.
  for (const TPassOverRule& rule : kPassOverRules) {
    const bool off = rule.when == TPassOver::WhenEmpty
                         ? Setting(rule.key).empty()
                         : Services.MessageTable && !Services.MessageTable->SwitchNotOff(rule.key);
    if (off) passed |= PageBit(rule.page);
  }
  return passed;
}

void PageContext::Move(TMove move) {
  const int from = ActivePage();
  // With kTypeTab passed over, Next from kLicenseTab gives kDirectoryTab; a move the table lacks
  // (or no pages, index -1) returns from, so nothing is shown.
  const int to = PageAfterMove(from, move, PassedOverPages());
  if (to != from) ShowPage(to);
}

void PageContext::EndProgram() {
  State.QuietClose = true;
  Application().Terminate();
}

void PageContext::CloseQuietly() {
  State.QuietClose = true;
  if (window_) window_->Close();
}

IPrompts& PageContext::Prompts() {
  // An unattended run that set Services.Prompts beforehand keeps its own; otherwise the dialog
  // prompts are made here.
  if (!Services.Prompts) Services.Prompts = std::make_unique<TDialogPrompts>(*this);
  return *Services.Prompts;
}

TInstallSession& PageContext::Session() {
  // Calling Prompts() here also makes the dialog prompts if none were set.
  if (!Services.Session) Services.Session = std::make_unique<TInstallSession>(State, choices_, Services, Prompts(), Services.Log);
  return *Services.Session;
}

TRemovalSession& PageContext::Removal() {
  if (!Services.Removal) Services.Removal = std::make_unique<TRemovalSession>(State, choices_, Services, Prompts(), Services.Log);
  return *Services.Removal;
}

void PageContext::RunSessionBatch(std::uint32_t budgetMs) {
  if (!Services.Engine) return;
  if (State.Mode == RunMode::Uninstaller) {
    Removal().RunBatch(budgetMs);
  } else if (IsInstallerMode(State.Mode)) {
    Session().RunBatch(budgetMs);
  }
}

// Neither this nor Progress makes a session; an absent one reads as not running and Nothing.
bool PageContext::SessionRunning() const {
  if (State.Mode == RunMode::Uninstaller) return Services.Removal && Services.Removal->Running();
  return Services.Session && Services.Session->Running();
}

ProgressState PageContext::Progress() const {
  if (State.Mode == RunMode::Uninstaller) return Services.Removal ? Services.Removal->Progress() : ProgressState::Nothing;
  return Services.Session ? Services.Session->Progress() : ProgressState::Nothing;
}
