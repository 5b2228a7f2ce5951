#include "ui/uDirectoryDialog.h"

#include "platform/Platform.h"
#include "ui/uDialog1Button.h"

namespace {
// "ＭＳ Ｐゴシック", the face of the program's dialogs.
const char kFormFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 418;
constexpr int kButtonWidth = 113;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 387;
}  // namespace

TDirectoryDialog::TDirectoryDialog(TForm* owner, TDirectoryDialogTexts texts)
    : TForm(owner, "DirectoryDialog"),
      folderTree(Add<TShellTreeView>("ShellTreeView1")),
      pathEdit(Add<TEdit>("Edit1")),
      separator(Add<TBevel>("Bevel1")),
      cancelButton(Add<TButton>("Button2")),
      openButton(Add<TButton>("Button1")),
      texts_(std::move(texts)) {
  SetClientSize(kClientWidth, kClientHeight);
  SetBorderStyle(TBorderStyle::Dialog);
  // The close box stays: closing the window is one more way to cancel.
  SetBorderIcons(true, false, false);
  SetPosition(TFormPosition::OwnerFormCenter);
  SetFont({kFormFace, 12, kShiftJisCharset});

  folderTree.SetBounds(8, 8, kClientWidth - 16, 334);
  folderTree.SetRoot(TShellRoot::Computer);
  folderTree.SetRootLines(false);
  folderTree.OnAddFolder = [this](TControl& s, const TShellNode& f, bool& accept) {
    ShellTreeView1AddFolder(s, f, accept);
  };
  folderTree.OnChange = [this](TControl& s, const TShellNode& n) { ShellTreeView1Change(s, n); };
  folderTree.OnEditing = [this](TControl& s, const TShellNode& n, bool& allow) { ShellTreeView1Editing(s, n, allow); };

  pathEdit.SetBounds(8, 350, kClientWidth - 16, 21);
  pathEdit.SetReadOnly(true);
  pathEdit.SetTabStop(false);

  separator.SetBounds(0, 378, kClientWidth, 9);
  separator.SetShape(TBevelShape::TopLine);

  cancelButton.SetBounds(kClientWidth - 8 - 2 * kButtonWidth - 23, kButtonTop, kButtonWidth, kButtonHeight);
  cancelButton.SetCancel(true);
  cancelButton.OnClick = [this](TControl& s) { Button2Click(s); };
  openButton.SetBounds(kClientWidth - 8 - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
  openButton.SetDefault(true);
  openButton.OnClick = [this](TControl& s) { Button1Click(s); };

  FormCreate();
}

void TDirectoryDialog::FormCreate() {
  Accepted = false;
  TakeFolder(std::string());
  IsVistaOrLater = Platform().Version().major > 5;
  FixedDrives = FixedDriveSet::Read();
  // Listed again now that the filter knows the fixed drives.
  folderTree.Refresh();
  SetCaption(texts_.title);
  openButton.SetCaption(texts_.openCaption);
  cancelButton.SetCaption(texts_.cancelCaption);
}

bool TDirectoryDialog::Listable(const std::string& path) const {
  return HasDriveLetterForm(path, kDialogDriveFormLength) && FixedDrives.IsFixedDriveLetter(path) &&
         IsAllowedFolder(path, IsVistaOrLater);
}

void TDirectoryDialog::SetInitialFolder(const std::string& path) {
  const auto top = folderTree.Children(nullptr);
  if (!top.empty()) {
    const auto drives = folderTree.Children(&top.front());
    if (!drives.empty()) folderTree.SelectPath(drives.front().path);
  }
  if (Listable(path)) folderTree.SelectPath(path);  // a folder the tree cannot show is passed over
}

void TDirectoryDialog::ShellTreeView1AddFolder(TControl&, const TShellNode& folder, bool& accept) {
  accept = Listable(folder.path);
}

void TDirectoryDialog::ShellTreeView1Change(TControl&, const TShellNode& node) {
  // The preselection before the dialog is up is taken as it comes; the user's choices are checked.
  if (Active() && !HasDriveLetterForm(node.path, kDialogDriveFormLength)) {
    ShowNoticeDialog("%%%app", texts_.selectError, "OK", this);
    // Back to the folder taken last. Before any was taken there is none to go back to, and the
    // tree keeps the node; the result stays empty and the open button off.
    if (!SelectedFolder.empty()) folderTree.SelectPath(SelectedFolder);
    return;
  }
  TakeFolder(node.path);
}

void TDirectoryDialog::ShellTreeView1Editing(TControl&, const TShellNode&, bool& allowEdit) {
  allowEdit = false;  // the tree shows the shell's folders; renaming them is not this dialog's job
}

void TDirectoryDialog::Button1Click(TControl&) {
  Accepted = true;
  Close();
}

void TDirectoryDialog::Button2Click(TControl&) { Close(); }

void TDirectoryDialog::TakeFolder(const std::string& path) {
  SelectedFolder = path;
  pathEdit.SetText(path);
  // Without a folder the dialog has nothing to give back.
  openButton.SetEnabled(!path.empty());
}

std::optional<std::string> ShowDirectoryDialog(TForm* owner, const TDirectoryDialogTexts& texts,
                                               const std::string& startFolder) {
  TDirectoryDialog dialog(owner, texts);
  dialog.SetInitialFolder(startFolder);
  dialog.ShowModal();
  if (!dialog.Accepted) return std::nullopt;
  return dialog.SelectedFolder;
}
