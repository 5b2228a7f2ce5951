#include "launcher/Unit1.h"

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

TForm1::TForm1()
    : TForm(nullptr, "Form1"),
      GroupBox1(Add<TGroupBox>("GroupBox1")),
      ShellTreeView1(GroupBox1.Add<TShellTreeView>("ShellTreeView1")),
      Label2(GroupBox1.Add<TLabel>("Label2")),
      Label1(Add<TLabel>("Label1")),
      Button1(Add<TButton>("Button1")),
      Button2(Add<TButton>("Button2")) {
  SetCaption(kProgramName);
  SetClientSize(542, 536);
  SetBorderStyle(TBorderStyle::Single);
  SetBorderIcons(true, true, false);
  SetPosition(TFormPosition::ScreenCenter);
  SetFont({kFormFace, 12, kShiftJisCharset});

  GroupBox1.SetBounds(0, 8, 542, 473);
  GroupBox1.SetCaption(kTreeFrameCaption);
  // The frame's client area: below its 12-pixel caption line, inside its 2-pixel edge. The tree
  // fills what the path line along the bottom leaves.
  ShellTreeView1.SetBounds(2, 14, 538, 441);
  ShellTreeView1.SetRoot(TShellRoot::Desktop);
  ShellTreeView1.SetIndent(19);
  ShellTreeView1.SetRootLines(false);
  ShellTreeView1.OnChange = [this](TControl& s, const TShellNode& n) { ShellTreeView1Change(s, n); };
  ShellTreeView1.OnEditing = [this](TControl& s, const TShellNode& n, bool& allow) {
    ShellTreeView1Editing(s, n, allow);
  };
  Label2.SetBounds(2, 455, 538, 16);
  Label2.SetColor(kGray);
  Label2.SetFont({kPathFace, 16, kShiftJisCharset, kWhite});

  Label1.SetBounds(0, 488, 542, 12);
  Label1.SetCaption(kHint);

  Button1.SetBounds(432, 504, 105, 25);
  Button1.SetCaption(kInstallCaption);
  Button1.SetEnabled(false);
  Button1.OnClick = [this](TControl& s) { Button1Click(s); };
  Button2.SetBounds(312, 504, 99, 25);
  Button2.SetCaption(kCancelCaption);
  Button2.OnClick = [this](TControl& s) { Button2Click(s); };

  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

std::string TForm1::LauncherFolder() { return FolderPart(Platform().ExecutablePath()); }

std::string TForm1::SelectedFolder() const {
  return ShellTreeView1.HasSelection() ? ShellTreeView1.Selected().path : std::string();
}

const TConfigList& TForm1::Config() const {
  static const TConfigList empty;
  return settings_ ? *settings_ : empty;
}

void TForm1::FormCreate() {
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
  GroupBox1.SetCaption(settings_->Value("TreeViewCaption"));
}

void TForm1::FormDestroy() { settings_.reset(); }

std::string TForm1::BuildTargetPath(const std::string& folder) const {
  return ::BuildTargetPath(Config(), folder);
}

bool TForm1::CheckFiles(const std::string& target) const { return ::CheckFiles(Config(), target); }

void TForm1::ShellTreeView1Change(TControl&, const TShellNode& node) {
  // The tree fills itself and may move its selection while the window is being built and shown;
  // only the user's choices count.
  if (!Active()) return;
  const std::string target = BuildTargetPath(node.path);
  Label2.SetCaption(target);
  Button1.SetEnabled(CheckFiles(target));
}

void TForm1::ShellTreeView1Editing(TControl&, const TShellNode&, bool& allowEdit) {
  allowEdit = false;  // the tree shows where to install from; renaming folders is not its job
}

void TForm1::Button1Click(TControl&) {
  // A relative ExcuteApp means the launcher's folder, whatever the shell made current meanwhile.
  Platform().SetCurrentFolder(LauncherFolder());
  const std::string target = BuildTargetPath(SelectedFolder());
  const std::string parameters = ReplaceAllNoCase(Config().Value("ExcuteParam"), "[path]", target);
  // Whether the program could be started is not looked at: the launcher's work ends here.
  Platform().ShellOpen(Config().Value("ExcuteApp"), parameters, std::string(), showcmd::Show);
  Platform().Sleep(kCloseDelayMs);
  Close();
}

void TForm1::Button2Click(TControl&) { Close(); }

}  // namespace sorlith
