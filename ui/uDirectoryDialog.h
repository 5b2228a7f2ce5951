// The folder dialog of the destination page: a tree of the shell's folders under the computer
// node, listing only the fixed disks and, on them, the folders an installation may go to (no
// profile folders; on Vista and later no Program Files, ProgramData or Users either).
//
// Life: the constructor builds the controls and runs FormCreate, which reads the machine's fixed
// drives, lists the tree through the filter and sets the captions. The owner then calls
// SetInitialFolder and ShowModal, reads Accepted and SelectedFolder, and frees the dialog.
// ShowDirectoryDialog does all of that in one call.
#pragma once

#include <optional>
#include <string>

#include "forms/Form.h"
#include "forms/ShellTree.h"
#include "forms/StdCtrls.h"
#include "ui/TargetFolderChecks.h"

// The dialog's texts, from the settings (DirectoryDialogTitle, DirectoryDialogOpen,
// DirectoryDialogCancel, DirectoryDialogSelectError), shown as they are.
struct TDirectoryDialogTexts {
  std::string title;
  std::string openCaption;
  std::string cancelCaption;
  std::string selectError;  // the notice for a node without a drive path; empty: no notice
};

class TDirectoryDialog : public TForm {
 public:
  TDirectoryDialog(TForm* owner, TDirectoryDialogTexts texts);

  TShellTreeView& folderTree;  // ShellTreeView1
  TEdit& pathEdit;             // Edit1: SelectedFolder, read-only
  TBevel& separator;           // Bevel1
  TButton& cancelButton;       // Button2
  TButton& openButton;         // Button1

  bool Accepted = false;       // closed with the open button
  std::string SelectedFolder;  // the last folder taken over from the tree: the result
  bool IsVistaOrLater = false;
  FixedDriveSet FixedDrives;

  void FormCreate();
  // Selects the first listed drive, then path when the tree may list it (a path it cannot show
  // leaves the first drive selected). Call before ShowModal.
  void SetInitialFolder(const std::string& path);
  void ShellTreeView1AddFolder(TControl& sender, const TShellNode& folder, bool& accept);
  void ShellTreeView1Change(TControl& sender, const TShellNode& node);
  void ShellTreeView1Editing(TControl& sender, const TShellNode& node, bool& allowEdit);
  void Button1Click(TControl& sender);
  void Button2Click(TControl& sender);

  // Whether the tree lists a folder with this path: a drive path of 3 characters or more on a
  // fixed drive, outside the refused folders.
  bool Listable(const std::string& path) const;

 private:
  void TakeFolder(const std::string& path);
  TDirectoryDialogTexts texts_;
};

// Shows the dialog over owner, opened at startFolder; the chosen folder, or nothing when the user
// cancelled.
std::optional<std::string> ShowDirectoryDialog(TForm* owner, const TDirectoryDialogTexts& texts,
                                               const std::string& startFolder);
