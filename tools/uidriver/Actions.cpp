#include "tools/uidriver/Actions.h"

#include <commctrl.h>

#include <cwctype>

#include "tools/uidriver/Controls.h"
#include "tools/uidriver/Driver.h"

namespace uidriver {
namespace {

// A user can only reach a control that is shown and enabled, in a window that no modal window
// has disabled; a test that acts on anything else would pass where the user is stuck.
void RequireUsable(HWND control) {
  HWND root = GetAncestor(control, GA_ROOT);
  if (!IsWindowVisible(control)) throw Failure("window " + HwndText(control) + " is hidden");
  if (!IsWindowEnabled(control)) throw Failure("window " + HwndText(control) + " is disabled");
  if (root && root != control && !IsWindowEnabled(root))
    throw Failure("window " + HwndText(root) + " is disabled (is a modal window open?)");
}

HWND Receiver(HWND target) {
  if (GetWindowLongPtrW(target, GWL_STYLE) & WS_CHILD) return target;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(target, nullptr), &info) || !info.hwndFocus)
    throw Failure("window " + HwndText(target) + " has no focused control");
  return info.hwndFocus;
}

UINT ParseVirtualKey(const std::wstring& name) {
  static const struct {
    const wchar_t* name;
    UINT vk;
  } kNames[] = {{L"RETURN", VK_RETURN}, {L"ENTER", VK_RETURN}, {L"ESCAPE", VK_ESCAPE},
                {L"ESC", VK_ESCAPE},    {L"TAB", VK_TAB},      {L"SPACE", VK_SPACE},
                {L"BACK", VK_BACK},     {L"DELETE", VK_DELETE}, {L"LEFT", VK_LEFT},
                {L"RIGHT", VK_RIGHT},   {L"UP", VK_UP},        {L"DOWN", VK_DOWN},
                {L"HOME", VK_HOME},     {L"END", VK_END},      {L"PRIOR", VK_PRIOR},
                {L"NEXT", VK_NEXT}};
  for (const auto& k : kNames)
    if (_wcsicmp(name.c_str(), k.name) == 0) return k.vk;
  if (name.size() >= 2 && (name[0] == L'F' || name[0] == L'f') && iswdigit(name[1])) {
    int n = _wtoi(name.c_str() + 1);
    if (n >= 1 && n <= 24) return VK_F1 + n - 1;
  }
  if (name.size() == 1 && iswalnum(name[0])) return towupper(name[0]);
  wchar_t* end = nullptr;
  unsigned long vk = wcstoul(name.c_str(), &end, 0);
  if (!name.empty() && *end == L'\0' && vk > 0 && vk < 256) return vk;
  throw Failure("unknown key: " + ToUtf8(name));
}

}  // namespace

void Click(HWND button) {
  RequireUsable(button);
  PostOrFail(button, BM_CLICK, 0, 0, "BM_CLICK");
}

void TypeText(HWND target, const std::wstring& text) {
  HWND to = Receiver(target);
  RequireUsable(to);
  // Sent one by one, so that the characters arrive in order and all are in when the command ends.
  for (wchar_t c : text) SendOrFail(to, WM_CHAR, c, 1, "WM_CHAR");
}

void PressKey(HWND target, const std::wstring& key) {
  std::wstring name = key;
  bool alt = false;
  if (name.size() > 4 && _wcsnicmp(name.c_str(), L"ALT+", 4) == 0) {
    alt = true;
    name = name.substr(4);
  }
  UINT vk = ParseVirtualKey(name);
  if (alt && vk == VK_F4) {  // what the system makes of Alt+F4
    PostOrFail(GetAncestor(target, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0, "SC_CLOSE");
    return;
  }
  HWND to = Receiver(target);
  RequireUsable(to);
  // Posted, as the keyboard does, so that the target's TranslateMessage makes the characters and
  // its dialog handling sees the keys. The keyboard state of the target is not ours to set, so
  // only Alt (carried in the message itself) can be combined.
  LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, 0)) << 16;
  LPARAM context = alt ? (1 << 29) : 0;
  PostOrFail(to, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1 | scan | context, "a key down");
  // The key down may end the window before the key up is posted (Enter on a dialog's default
  // button): the key up then has no window to go to, as with a real keyboard, and is no failure.
  const LPARAM up = static_cast<LPARAM>(1 | scan | context | (1u << 30) | (1u << 31));
  if (!PostMessageW(to, alt ? WM_SYSKEYUP : WM_KEYUP, vk, up) && IsWindow(to)) {
    throw Failure("cannot post a key up to " + HwndText(to));
  }
}

void SelectCombo(HWND combo, const std::wstring& item, bool byText) {
  if (!SameClass(combo, L"ComboBox")) throw Failure("window " + HwndText(combo) + " is no combo box");
  RequireUsable(combo);
  auto items = ComboItems(combo);
  size_t index = items.size();
  if (byText) {
    for (size_t i = 0; i < items.size() && index == items.size(); ++i)
      if (items[i] == item) index = i;
    if (index == items.size()) throw Failure("combo box has no item \"" + ToUtf8(item) + "\"");
  } else {
    index = static_cast<size_t>(_wtoi(item.c_str()));
    if (index >= items.size())
      throw Failure("combo box has " + std::to_string(items.size()) + " items, no index " + ToUtf8(item));
  }
  if (SendOrFail(combo, CB_SETCURSEL, index, 0, "CB_SETCURSEL") != static_cast<LRESULT>(index))
    throw Failure("combo box refused item " + std::to_string(index));
  // CB_SETCURSEL tells nobody; a user's choice notifies the parent, so the driver does that.
  PostOrFail(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
             reinterpret_cast<LPARAM>(combo), "CBN_SELCHANGE");
}

void SelectTree(HWND tree, const std::wstring& path, wchar_t sep) {
  RequireUsable(tree);
  HTREEITEM item = FindTreePath(tree, path, sep);
  // The tree itself notifies its parent (TVN_SELCHANGING/TVN_SELCHANGED) inside TVM_SELECTITEM.
  SendOrFail(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), "TVM_SELECTITEM");
  SendOrFail(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item), "TVM_ENSUREVISIBLE");
  LRESULT selected = SendOrFail(tree, TVM_GETNEXTITEM, TVGN_CARET, 0, "TVM_GETNEXTITEM");
  if (reinterpret_cast<HTREEITEM>(selected) != item)
    throw Failure("tree view kept another selection (the program refused the change?)");
}

void PostClose(HWND hwnd) { PostOrFail(hwnd, WM_CLOSE, 0, 0, "WM_CLOSE"); }

}  // namespace uidriver
