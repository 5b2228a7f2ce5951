/*
 * Forwards the shell tree's listing and selection to its backend peer and raises the tree's events
 * for the backend. The selection is kept here and is cleared by Refresh and replaced by
 * SelectionFromBackend.
 */
#include "forms/ShellTree.h"

#include <stdexcept>

#include "forms/Form.h"

IShellTreePeer* TShellTreeView::TreePeer() {
  // Creating the form's windows first gives the tree its peer, so the lookup below can succeed on
  // a form not yet shown.
  if (TForm* f = Form()) f->HandleNeeded();
  IShellTreePeer* peer = Peer() ? Peer()->AsShellTree() : nullptr;
  // A peer that is not a shell tree peer ends here too.
  if (!peer) throw std::logic_error("shell tree without a backend: " + Name());
  return peer;
}

void TShellTreeView::Refresh() {
  // The old selection is dropped before relisting, since it may no longer be listed.
  hasSelection_ = false;
  selected_ = {};
  TreePeer()->Refresh();
}

std::vector<TShellNode> TShellTreeView::Children(const TShellNode* parent) { return TreePeer()->Children(parent); }

bool TShellTreeView::SelectPath(const std::string& path) { return TreePeer()->SelectPath(path); }

bool TShellTreeView::AcceptFolder(const TShellNode& folder) {
  // Without a handler every folder is listed.
  bool accept = true;
  if (OnAddFolder) OnAddFolder(*this, folder, accept);
  return accept;
}

void TShellTreeView::SelectionFromBackend(const TShellNode& node) {
  hasSelection_ = true;
  selected_ = node;
  if (OnChange) OnChange(*this, node);
}

bool TShellTreeView::EditingAllowed(const TShellNode& node) {
  // Without a handler every label edit is allowed.
  bool allow = true;
  if (OnEditing) OnEditing(*this, node, allow);
  return allow;
}
