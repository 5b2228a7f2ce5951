#include "launcher/LauncherForm.h"

#include <cstdint>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "forms/Application.h"
#include "launcher/LauncherTexts.h"
#include "launcher/uTargetPath.h"
#include "platform/Platform.h"

namespace sorlith {

namespace {
// The started program's window comes up meanwhile, so the user is never left without one.
constexpr std::uint32_t kCloseDelayMs = 1000;
}  // namespace

TLauncherForm::TLauncherForm()
    : TForm(nullptr, "Form1"),
      folderFrame(Add<TGroupBox>("GroupBox1")),
      folderTree(folderFrame.Add<TShellTreeView>("ShellTreeView1")),
      targetPathText(folderFrame.Add<TLabel>("Label2")),
      hintText(Add<TLabel>("Label1")),
      installButton(Add<TButton>("Button1")),
      cancelButton(Add<TButton>("Button2")) {
  SetCaption(kProgramName);
  SetClientSize(542, 536);
  SetBorderStyle(TBorderStyle::Single);
  SetBorderIcons(true, true, false);
  SetPosition(TFormPosition::ScreenCenter);
  SetFont({kFormFace, 12, kShiftJisCharset});

  folderFrame.SetBounds(0, 8, 542, 473);
  folderFrame.SetCaption(kTreeFrameCaption);
  // The frame's client area: below its 12-pixel caption line, inside its 2-pixel edge. The tree
  // fills what the path line along the bottom leaves.
  folderTree.SetBounds(2, 14, 538, 441);
  folderTree.SetRoot(TShellRoot::Desktop);
  folderTree.SetIndent(19);
  folderTree.SetRootLines(false);
  folderTree.OnChange = [this](TControl& s, const TShellNode& n) { FolderTreeChange(s, n); };
  folderTree.OnEditing = [this](TControl& s, const TShellNode& n, bool& allow) {
    FolderTreeEditing(s, n, allow);
  };
  targetPathText.SetBounds(2, 455, 538, 16);
  targetPathText.SetColor(kGray);
  targetPathText.SetFont({kPathFace, 16, kShiftJisCharset, kWhite});

  hintText.SetBounds(0, 488, 542, 12);
  hintText.SetCaption(kHint);

  installButton.SetBounds(432, 504, 105, 25);
  installButton.SetCaption(kInstallCaption);
  installButton.SetEnabled(false);
  installButton.OnClick = [this](TControl& s) { InstallClick(s); };
  cancelButton.SetBounds(312, 504, 99, 25);
  cancelButton.SetCaption(kCancelCaption);
  cancelButton.OnClick = [this](TControl& s) { CancelClick(s); };

  FormCreate();
}

TLauncherForm::~TLauncherForm() { FormDestroy(); }

std::string TLauncherForm::LauncherFolder() { return FolderPart(Platform().ExecutablePath()); }

std::string TLauncherForm::SelectedFolder() const {
  return folderTree.HasSelection() ? folderTree.Selected().path : std::string();
}

const TConfigList& TLauncherForm::Config() const {
  static const TConfigList empty;
  return settings_ ? *settings_ : empty;
}

void TLauncherForm::FormCreate() {
  // data\Config.dat and a relative ExcuteApp are found from here, wherever the user started us.
  Platform().SetCurrentFolder(LauncherFolder());
  auto settings = std::make_unique<TConfigList>();
  if (!settings->LoadFromFile(kConfigFile)) {
    Application().ShowMessageBox(Application().Title(), kSettingsMissing, TMsgBoxKind::Plain);
    Application().Terminate();
    return;
  }
  settings_ = std::move(settings);
  Application().SetTitle(settings_->Value("TitleCaption"));
  SetCaption(settings_->Value("FormCaption"));
  folderFrame.SetCaption(settings_->Value("TreeViewCaption"));
}

void TLauncherForm::FormDestroy() { settings_.reset(); }

std::string TLauncherForm::BuildTargetPath(const std::string& folder) const {
  return ::BuildTargetPath(Config(), folder);
}

bool TLauncherForm::CheckFiles(const std::string& target) const { return ::CheckFiles(Config(), target); }

void TLauncherForm::FolderTreeChange(TControl&, const TShellNode& node) {
  // The tree fills itself and may move its selection while the window is being built and shown;
  // only the user's choices count.
  if (!Active()) return;
  const std::string target = BuildTargetPath(node.path);
  targetPathText.SetCaption(target);
  installButton.SetEnabled(CheckFiles(target));
}

void TLauncherForm::FolderTreeEditing(TControl&, const TShellNode&, bool& allowEdit) {
  allowEdit = false;  // the tree shows where to install from; renaming folders is not its job
}

void TLauncherForm::InstallClick(TControl&) {
  // A relative ExcuteApp means the launcher's folder, whatever the shell made current meanwhile.
  Platform().SetCurrentFolder(LauncherFolder());
  const std::string target = BuildTargetPath(SelectedFolder());
  const std::string parameters = ReplaceAllNoCase(Config().Value("ExcuteParam"), "[path]", target);
  // Whether the program could be started is not looked at: the launcher's work ends here.
  Platform().ShellOpen(Config().Value("ExcuteApp"), parameters, std::string(), showcmd::Show);
  Platform().Sleep(kCloseDelayMs);
  Close();
}

void TLauncherForm::CancelClick(TControl&) { Close(); }

}  // namespace sorlith
