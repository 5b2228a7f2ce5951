#include "tools/uidriver/Controls.h"

#include "platform/win32/Handle.h"
#include "tools/uidriver/Driver.h"
#include "tools/uidriver/WindowSearch.h"

namespace uidriver {
namespace {

// A block of memory inside the process that owns a window. Tree views take pointers to their
// item structures, and the system carries no such pointer across processes: the structure and its
// text buffer must live in the target.
class TRemoteMemory {
 public:
  TRemoteMemory(HWND owner, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(owner, &pid);
    process_ = THandle(OpenProcess(
        PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
        FALSE, pid));
    if (!process_.Valid()) throw Failure("cannot open the process of window " + HwndText(owner));
    // The structures are laid out as this program sees them, so the target must share its width.
    BOOL targetWow = FALSE, selfWow = FALSE;
    IsWow64Process(process_.Get(), &targetWow);
    IsWow64Process(GetCurrentProcess(), &selfWow);
    if (targetWow != selfWow)
      throw Failure("window " + HwndText(owner) + " belongs to a program of another bitness");
    base_ = static_cast<char*>(
        VirtualAllocEx(process_.Get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!base_) throw Failure("cannot allocate memory in the process of window " + HwndText(owner));
  }
  ~TRemoteMemory() { VirtualFreeEx(process_.Get(), base_, 0, MEM_RELEASE); }
  TRemoteMemory(const TRemoteMemory&) = delete;
  TRemoteMemory& operator=(const TRemoteMemory&) = delete;

  char* At(size_t offset) const { return base_ + offset; }
  void Write(size_t offset, const void* data, size_t size) {
    SIZE_T done = 0;
    if (offset + size > size_ || !WriteProcessMemory(process_.Get(), At(offset), data, size, &done) ||
        done != size)
      throw Failure("cannot write the memory of the target process");
  }
  // Reads from any address of the target, for pointers the target hands back.
  bool ReadAny(const void* address, void* data, size_t size) const {
    SIZE_T done = 0;
    return ReadProcessMemory(process_.Get(), address, data, size, &done) && done == size;
  }

 private:
  THandle process_;
  char* base_ = nullptr;
  size_t size_;
};

constexpr size_t kTextChars = 1024;

std::wstring TreeItemText(HWND tree, HTREEITEM item, TRemoteMemory& mem) {
  TVITEMW it{};
  it.mask = TVIF_TEXT | TVIF_HANDLE;
  it.hItem = item;
  it.pszText = reinterpret_cast<LPWSTR>(mem.At(sizeof(TVITEMW)));
  it.cchTextMax = kTextChars;
  wchar_t zero = 0;
  mem.Write(sizeof(TVITEMW), &zero, sizeof zero);
  mem.Write(0, &it, sizeof it);
  if (!SendOrFail(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(mem.At(0)), "TVM_GETITEMW"))
    throw Failure("tree view " + HwndText(tree) + " refused TVM_GETITEMW");
  if (!mem.ReadAny(mem.At(0), &it, sizeof it)) throw Failure("cannot read the tree item back");
  // The tree may answer with a pointer to its own copy instead of filling our buffer.
  std::wstring text;
  for (const wchar_t* p = it.pszText; p && text.size() < kTextChars; ++p) {
    wchar_t c = 0;
    if (!mem.ReadAny(p, &c, sizeof c)) throw Failure("cannot read the tree item text");
    if (c == 0) break;
    text += c;
  }
  return text;
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT how) {
  return reinterpret_cast<HTREEITEM>(
      SendOrFail(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item), "TVM_GETNEXTITEM"));
}

void ListTree(HWND tree, HTREEITEM first, const std::wstring& prefix, TRemoteMemory& mem,
              std::vector<std::string>& out) {
  for (HTREEITEM item = first; item; item = NextItem(tree, item, TVGN_NEXT)) {
    std::wstring path = prefix + TreeItemText(tree, item, mem);
    out.push_back(Escape(ToUtf8(path)));
    ListTree(tree, NextItem(tree, item, TVGN_CHILD), path + L"/", mem, out);
  }
}

std::vector<std::wstring> StringItems(HWND control, UINT count, UINT textLen, UINT getText) {
  std::vector<std::wstring> items;
  LRESULT n = SendOrFail(control, count, 0, 0, "the item count");
  for (LRESULT i = 0; i < n; ++i) {
    LRESULT len = SendOrFail(control, textLen, i, 0, "an item length");
    if (len < 0) throw Failure("control " + HwndText(control) + " has items without text");
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    LRESULT got = SendOrFail(control, getText, i, reinterpret_cast<LPARAM>(text.data()), "an item text");
    text.resize(got < 0 ? 0 : static_cast<size_t>(got));
    items.push_back(text);
  }
  return items;
}

}  // namespace

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> ListControls(HWND top) {
  std::vector<std::string> lines;
  for (HWND hwnd : Descendants(top)) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
    // Check boxes and radio buttons also tell whether they are ticked.
    const char* tick = "";
    if (ClassOf(hwnd) == L"Button") {
      const LONG type = GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK;
      if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
          type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        tick = SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? ",checked" : ",unchecked";
      }
    }
    char geometry[112];
    snprintf(geometry, sizeof geometry, "%s,%s%s\t%ld,%ld,%ld,%ld",
             IsWindowVisible(hwnd) ? "visible" : "hidden",
             IsWindowEnabled(hwnd) ? "enabled" : "disabled", tick, r.left, r.top, r.right, r.bottom);
    lines.push_back(HwndText(hwnd) + "\t" + ToUtf8(ClassOf(hwnd)) + "\t" +
                    std::to_string(GetDlgCtrlID(hwnd)) + "\t" + geometry + "\t" +
                    Escape(ToUtf8(WindowText(hwnd))));
  }
  return lines;
}

std::string Geometry(HWND hwnd) {
  RECT outer{}, client{};
  if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client))
    throw Failure("cannot read the rect of window " + HwndText(hwnd));
  char text[96];
  snprintf(text, sizeof text, "%ld,%ld,%ld,%ld\t%ld,%ld", outer.left, outer.top, outer.right, outer.bottom,
           client.right, client.bottom);
  return text;
}

std::vector<std::wstring> ComboItems(HWND combo) {
  return StringItems(combo, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

std::vector<std::string> ListItems(HWND control) {
  std::vector<std::string> out;
  if (SameClass(control, WC_TREEVIEWW)) {
    TRemoteMemory mem(control, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
    ListTree(control, NextItem(control, nullptr, TVGN_ROOT), L"", mem, out);
    return out;
  }
  std::vector<std::wstring> items;
  if (SameClass(control, L"ComboBox"))
    items = ComboItems(control);
  else if (SameClass(control, L"ListBox"))
    items = StringItems(control, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
  else
    throw Failure("window " + HwndText(control) + " (" + ToUtf8(ClassOf(control)) +
                  ") is no combo box, list box or tree view");
  for (const auto& item : items) out.push_back(Escape(ToUtf8(item)));
  return out;
}

HTREEITEM FindTreePath(HWND tree, const std::wstring& path, wchar_t sep) {
  if (!SameClass(tree, WC_TREEVIEWW)) throw Failure("window " + HwndText(tree) + " is no tree view");
  TRemoteMemory mem(tree, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
  HTREEITEM parent = nullptr;
  size_t start = 0;
  for (;;) {
    size_t end = path.find(sep, start);
    std::wstring name = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (parent) SendOrFail(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent), "TVM_EXPAND");
    HTREEITEM item = NextItem(tree, parent, parent ? TVGN_CHILD : TVGN_ROOT);
    while (item && TreeItemText(tree, item, mem) != name) item = NextItem(tree, item, TVGN_NEXT);
    if (!item)
      throw Failure("tree view " + HwndText(tree) + " has no item \"" + ToUtf8(name) + "\" under \"" +
                    ToUtf8(path.substr(0, start)) + "\"");
    if (end == std::wstring::npos) return item;
    parent = item;
    start = end + 1;
  }
}

}  // namespace uidriver
