// The launcher's one window: a tree of the shell's folders in which the user picks where the
// install files are, the target path that choice gives, and the install and cancel buttons.
//
// Life: the constructor builds the controls and runs FormCreate, which makes the launcher's folder
// the current one and loads data\Config.dat; when that fails the user is told and the application
// is terminated before the window is ever shown. Every selection made while the window is active
// recomputes the target path and whether the install button is enabled. Install starts the
// configured program through the shell and closes the window a second later; cancel closes it.
#pragma once

#include <memory>
#include <string>

#include "forms/Form.h"
#include "forms/ShellTree.h"
#include "forms/StdCtrls.h"
#include "launcher/uConfigList.h"

namespace sorlith {

class TLauncherForm : public TForm {
 public:
  TLauncherForm();
  ~TLauncherForm() override;

  TGroupBox& folderFrame;
  TShellTreeView& folderTree;
  TLabel& targetPathText;
  TLabel& hintText;
  TButton& installButton;
  TButton& cancelButton;

  void FormCreate();
  void FormDestroy();
  void FolderTreeChange(TControl& sender, const TShellNode& node);
  void FolderTreeEditing(TControl& sender, const TShellNode& node, bool& allowEdit);
  void InstallClick(TControl& sender);
  void CancelClick(TControl& sender);

  // The target path for a folder and the check of the install files, over this window's settings.
  std::string BuildTargetPath(const std::string& folder) const;
  bool CheckFiles(const std::string& target) const;

  // The loaded settings; null when Config.dat could not be loaded, and after FormDestroy.
  const TConfigList* Settings() const { return settings_.get(); }

 private:
  // The folder of the launcher's own program file, ending with "\".
  static std::string LauncherFolder();
  // The file-system path of the tree's selection; empty without one, or for a virtual folder.
  std::string SelectedFolder() const;
  // The settings, or an empty list when there are none, so that a handler never reads null.
  const TConfigList& Config() const;

  std::unique_ptr<TConfigList> settings_;
};

}  // namespace sorlith
