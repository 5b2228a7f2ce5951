// The shell folder tree: a tree of the shell's folders from a chosen root, showing folders only.
// The shell namespace itself belongs to the backend; this keeps the selection and raises the
// events: OnAddFolder before a folder is listed (it may keep the folder out), OnChange after the
// selection moved, OnEditing before a label edit begins (it may refuse it).
#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"

enum class TShellRoot { Desktop, Computer };

class TShellTreeView : public TControl {
 public:
  TShellTreeView(TControl* parent, std::string name) : TControl(ControlKind::ShellTree, parent, std::move(name)) {
    SetTabStop(true);
  }
  TShellRoot Root() const { return root_; }
  void SetRoot(TShellRoot r) { root_ = r; }
  int Indent() const { return indent_; }
  void SetIndent(int i) { indent_ = i; }
  bool RootLines() const { return rootLines_; }
  void SetRootLines(bool r) { rootLines_ = r; }

  TEvent<void(TControl& sender, const TShellNode& folder, bool& accept)> OnAddFolder;
  TEvent<void(TControl& sender, const TShellNode& node)> OnChange;
  TEvent<void(TControl& sender, const TShellNode& node, bool& allowEdit)> OnEditing;

  bool HasSelection() const { return hasSelection_; }
  const TShellNode& Selected() const { return selected_; }
  // Lists the tree again from its root (creating the form's windows when needed).
  void Refresh();
  // The listed children of parent (null: the top nodes).
  std::vector<TShellNode> Children(const TShellNode* parent);
  // Selects the listed folder with this path; false when the tree does not list it.
  bool SelectPath(const std::string& path);

  // For backends: ask the filter about a folder before listing it.
  bool AcceptFolder(const TShellNode& folder);
  // For backends: the selection moved to node (by the user or by SelectPath).
  void SelectionFromBackend(const TShellNode& node);
  // For backends: the user wants to edit node's label.
  bool EditingAllowed(const TShellNode& node);

 private:
  IShellTreePeer* TreePeer();
  TShellRoot root_ = TShellRoot::Desktop;
  int indent_ = 19;
  bool rootLines_ = true;
  bool hasSelection_ = false;
  TShellNode selected_;
};
