// The shell folder tree on a tree-view: folders only, listed from the shell namespace through
// IShellFolder when a node is first expanded, each asked of the tree's filter before it is
// inserted, with the shell's small icons and the shell's own order.
#include <shlobj.h>

#include <string>
#include <vector>

#include "common/uAnsiLowerCase.h"
#include "forms/ShellTree.h"
#include "forms/win32/Peers.h"
#include "forms/win32/WinPeer.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Handle.h"

namespace {

// An item id list from the shell's allocator.
class TPidl {
 public:
  // Owns one item id list and frees it with CoTaskMemFree. Empty holds for null and for a list
  // whose first id has size zero, which is the desktop's own list; List binds no folder for that
  // one.
  explicit TPidl(LPITEMIDLIST p = nullptr) : p_(p) {}
  ~TPidl() { CoTaskMemFree(p_); }
  TPidl(const TPidl&) = delete;
  TPidl& operator=(const TPidl&) = delete;
  LPITEMIDLIST Get() const { return p_; }
  bool Empty() const { return !p_ || p_->mkid.cb == 0; }

 private:
  LPITEMIDLIST p_;
};

// Nodes sit behind unique_ptr in nodes_, so each keeps its address as the vector grows, and that
// address is the tree item's lParam. listed is set by the first List and keeps later expansions
// from inserting the children twice.
struct TNode {
  TPidl pidl;  // absolute
  TShellNode info;
  HTREEITEM item = nullptr;
  bool listed = false;
  explicit TNode(LPITEMIDLIST p) : pidl(p) {}
};

// Folders outside the file system, such as Computer, have no path: the call fails and the path is
// empty, which never matches in SelectPath.
std::string PathOf(LPCITEMIDLIST pidl) {
  wchar_t buffer[MAX_PATH] = {};
  return SHGetPathFromIDListW(pidl, buffer) ? FromWide(buffer) : std::string();
}

// Folder paths compare without letter case and without a trailing backslash, except a root's.
std::string FolderKey(std::string path) {
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return FoldCase(path);
}

bool Contains(const std::string& folder, const std::string& target) {
  const std::string f = FolderKey(folder), t = FolderKey(target);
  if (f.empty() || t.size() <= f.size() || t.compare(0, f.size(), f) != 0) return false;
  return f.back() == '\\' || t[f.size()] == '\\';
}

class TShellTreePeer : public TWinPeer, public IShellTreePeer {
 public:
  TShellTreePeer(TWin32Backend& backend, TShellTreeView& tree) : TWinPeer(backend, tree), tree_(tree) {
    DWORD style = WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_EDITLABELS;
    if (tree.RootLines()) style |= TVS_LINESATROOT;
    CreateStandard(WC_TREEVIEWW, style, WS_EX_CLIENTEDGE);
    SHFILEINFOW sfi{};
    // The system's image list is shared; the tree-view never destroys an image list it is given.
    auto icons = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof sfi, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (icons) SendMessageW(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
    SendMessageW(hwnd_, TVM_SETINDENT, static_cast<WPARAM>(tree.Indent()), 0);
    ApplyAll();
    SHGetDesktopFolder(desktop_.Out());
    // Filled when the window is made, as the tree's events are set by then.
    Refresh();
  }
  IShellTreePeer* AsShellTree() override { return this; }

  void Changed(Prop what) override {
    if (what == Prop::Caption) return;
    TWinPeer::Changed(what);
  }

  // Items are deleted before nodes, since each item holds a pointer into nodes_. If the root's
  // location cannot be had, the tree and nodes_ stay empty. The root is expanded at once, so its
  // children are listed now and deeper ones on demand.
  void Refresh() override {
    SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    nodes_.clear();
    LPITEMIDLIST root = nullptr;
    const int csidl = tree_.Root() == TShellRoot::Computer ? CSIDL_DRIVES : CSIDL_DESKTOP;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &root))) return;
    TNode& top = Insert(TVI_ROOT, root, true);
    Expand(top);
  }

  // A null parent gives the root alone. Otherwise the first node with equal info is listed if need
  // be. Its children are read back from the tree-view, so they come in sorted order; an unknown
  // parent gives none.
  std::vector<TShellNode> Children(const TShellNode* parent) override {
    if (nodes_.empty()) Refresh();
    std::vector<TShellNode> out;
    if (!parent) {
      if (!nodes_.empty()) out.push_back(nodes_.front()->info);
      return out;
    }
    TNode* node = Find(*parent);
    if (!node) return out;
    List(*node);
    for (HTREEITEM it = TreeView_GetChild(hwnd_, node->item); it; it = TreeView_GetNextSibling(hwnd_, it))
      out.push_back(NodeOf(it)->info);
    return out;
  }

  bool SelectPath(const std::string& path) override {
    if (nodes_.empty()) Refresh();
    if (nodes_.empty() || path.empty()) return false;
    TNode* current = nodes_.front().get();
    while (current) {
      if (!current->info.path.empty() && FolderKey(current->info.path) == FolderKey(path)) {
        SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(current->item));
        return true;
      }
      Expand(*current);
      TNode* next = nullptr;
      for (HTREEITEM it = TreeView_GetChild(hwnd_, current->item); it && !next; it = TreeView_GetNextSibling(hwnd_, it))
        if (Contains(NodeOf(it)->info.path, path) || FolderKey(NodeOf(it)->info.path) == FolderKey(path))
          next = NodeOf(it);
      // Under the desktop the drives sit in the Computer folder, which has no path of its own.
      if (!next)
        for (HTREEITEM it = TreeView_GetChild(hwnd_, current->item); it && !next;
             it = TreeView_GetNextSibling(hwnd_, it))
          if (IsComputer(*NodeOf(it))) next = NodeOf(it);
      current = next;
    }
    return false;
  }

  LRESULT OnNotify(NMHDR& header) override {
    switch (header.code) {
      case TVN_ITEMEXPANDINGW: {
        auto& nm = reinterpret_cast<NMTREEVIEWW&>(header);
        // The children are listed before the tree-view opens the item, and FALSE lets it open.
        // Collapsing lists nothing, and a later expansion finds the node already listed.
        if (nm.action & TVE_EXPAND) List(*reinterpret_cast<TNode*>(nm.itemNew.lParam));
        return FALSE;
      }
      case TVN_SELCHANGEDW: {
        auto& nm = reinterpret_cast<NMTREEVIEWW&>(header);
        if (nm.itemNew.lParam) tree_.SelectionFromBackend(reinterpret_cast<TNode*>(nm.itemNew.lParam)->info);
        return 0;
      }
      case TVN_BEGINLABELEDITW: {
        auto& nm = reinterpret_cast<NMTVDISPINFOW&>(header);
        // TRUE cancels the edit.
        return tree_.EditingAllowed(reinterpret_cast<TNode*>(nm.item.lParam)->info) ? FALSE : TRUE;
      }
      case TVN_ENDLABELEDITW:
        return FALSE;  // names are the shell's: an edited label is not carried to the folder
      case NM_RCLICK: {
        // A right click selects the item under the mouse.
        TVHITTESTINFO hit{};
        // The cursor is read now and turned into client coordinates for the hit test.
        GetCursorPos(&hit.pt);
        ScreenToClient(hwnd_, &hit.pt);
        if (HTREEITEM it = TreeView_HitTest(hwnd_, &hit))
          SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(it));
        return 0;
      }
      default:
        return 0;
    }
  }

 private:
  TNode* NodeOf(HTREEITEM item) {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    TreeView_GetItem(hwnd_, &tv);
    return reinterpret_cast<TNode*>(tv.lParam);
  }

  TNode* Find(const TShellNode& info) {
    for (auto& n : nodes_)
      if (n->info == info) return n.get();
    return nullptr;
  }

  // Compares the node's list with the Computer folder's through the desktop folder; a zero low
  // word means they are the same item. The Computer folder's list is fetched on each call and
  // freed by TPidl.
  bool IsComputer(const TNode& node) {
    if (!desktop_.Get()) return false;
    LPITEMIDLIST p = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &p))) return false;
    TPidl owned(p);
    return HRESULT_CODE(desktop_->CompareIDs(0, owned.Get(), node.pidl.Get())) == 0;
  }

  // Takes ownership of absolute through the node's TPidl. hasChildren only sets the expand button,
  // which List removes again when no child is kept. Nodes are appended, so after Refresh the first
  // one is the root.
  TNode& Insert(HTREEITEM parent, LPITEMIDLIST absolute, bool hasChildren) {
    auto node = std::make_unique<TNode>(absolute);
    SHFILEINFOW sfi{};
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &sfi, sizeof sfi,
                   SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    node->info = {PathOf(absolute), FromWide(sfi.szDisplayName)};
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    ins.item.pszText = sfi.szDisplayName;
    ins.item.iImage = ins.item.iSelectedImage = sfi.iIcon;
    ins.item.cChildren = hasChildren ? 1 : 0;
    ins.item.lParam = reinterpret_cast<LPARAM>(node.get());
    node->item = reinterpret_cast<HTREEITEM>(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    nodes_.push_back(std::move(node));
    return *nodes_.back();
  }

  // A TVM_EXPAND sent by the program itself raises no expanding notification, so the children are
  // listed here first.
  void Expand(TNode& node) {
    List(node);
    SendMessageW(hwnd_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node.item));
  }

  // context is the folder being listed, and each node's last id is relative to it, which is what
  // that folder's CompareIDs needs. The order is the low word read as a signed short: a code of
  // 0xFFFF gives -1, so a sorts before b.
  static int CALLBACK Compare(LPARAM a, LPARAM b, LPARAM context) {
    auto* folder = reinterpret_cast<IShellFolder*>(context);
    const HRESULT hr = folder->CompareIDs(0, ILFindLastID(reinterpret_cast<TNode*>(a)->pidl.Get()),
                                          ILFindLastID(reinterpret_cast<TNode*>(b)->pidl.Get()));
    return static_cast<short>(HRESULT_CODE(hr));
  }

  // listed is set before any work, so a folder that fails to bind or enumerate is not tried again.
  // The desktop's empty list needs no binding; every other folder is bound from the desktop by its
  // absolute list.
  void List(TNode& node) {
    if (node.listed || !desktop_.Get()) return;
    node.listed = true;
    TComPtr<IShellFolder> folder;
    if (node.pidl.Empty()) {
      desktop_->AddRef();
      *folder.Out() = desktop_.Get();
    } else if (FAILED(desktop_->BindToObject(node.pidl.Get(), nullptr, IID_IShellFolder, folder.OutVoid()))) {
      return;
    }
    TComPtr<IEnumIDList> items;
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS, items.Out()) != S_OK || !items.Get()) return;
    LPITEMIDLIST child = nullptr;
    while (items->Next(1, &child, nullptr) == S_OK) {
      TPidl relative(child);
      SFGAOF attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_STREAM;
      LPCITEMIDLIST one = relative.Get();
      if (FAILED(folder->GetAttributesOf(1, &one, &attributes))) continue;
      // Folders only: archives that the shell also shows as folders are files here.
      if (!(attributes & SFGAO_FOLDER) || (attributes & SFGAO_STREAM)) continue;
      LPITEMIDLIST absolute = ILCombine(node.pidl.Get(), relative.Get());
      if (!absolute) continue;
      SHFILEINFOW sfi{};
      SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &sfi, sizeof sfi, SHGFI_PIDL | SHGFI_DISPLAYNAME);
      // A rejected folder gets no node, so its list is freed here; an accepted one is owned by its
      // node from Insert on.
      if (!tree_.AcceptFolder({PathOf(absolute), FromWide(sfi.szDisplayName)})) {
        CoTaskMemFree(absolute);
        continue;
      }
      Insert(node.item, absolute, (attributes & SFGAO_HASSUBFOLDER) != 0);
    }
    TVSORTCB sort{node.item, Compare, reinterpret_cast<LPARAM>(folder.Get())};
    SendMessageW(hwnd_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    // A folder whose children were all kept out shows no expand button.
    if (!TreeView_GetChild(hwnd_, node.item)) {
      TVITEMW tv{};
      tv.mask = TVIF_CHILDREN;
      tv.hItem = node.item;
      tv.cChildren = 0;
      TreeView_SetItem(hwnd_, &tv);
    }
  }

  TShellTreeView& tree_;
  TComPtr<IShellFolder> desktop_;
  // Holds every node since the last Refresh, root first. None is removed on its own, so the
  // pointers in the items' lParams stay valid.
  std::vector<std::unique_ptr<TNode>> nodes_;
};

}  // namespace

std::unique_ptr<IControlPeer> MakeShellTreePeer(TWin32Backend& backend, TControl& control) {
  auto peer = std::make_unique<TShellTreePeer>(backend, static_cast<TShellTreeView&>(control));
  return peer;
}
