// A small window with Japanese texts and the controls the installer's pages use, for proving
// uidriver and the Wine harness. Each user action writes one UTF-8 line to the log (the file
// given with --log, else stdout):
//   edit: TEXT      the edit's whole text after each change
//   combo: N TEXT   the chosen entry
//   tree: PATH      the selected item, "parent/child"
//   click: はい     then a modal message box; "msgbox: closed" once it is dismissed
//   click: いいえ   then the window closes and the program exits with 0
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/win32/Handle.h"

namespace {

// Control IDs for the window's children. WM_COMMAND and WM_NOTIFY tell the senders apart by these
// IDs, and WM_SETFOCUS finds the edit through kEdit. The two buttons use IDYES and IDNO as their
// IDs instead.
enum : int { kStatic = 100, kEdit = 101, kCombo = 102, kTree = 103 };

// Output file opened by wWinMain from --log. Log falls back to standard output whenever this
// handle is not valid.
THandle g_log;

// Converts in two passes: the first WideCharToMultiByte call, given no buffer, returns the UTF-8
// byte count, and the second fills a string of exactly that size. The newline is added before
// converting, so each entry goes out in a single WriteFile.
void Log(const std::wstring& line) {
  std::wstring text = line + L"\n";
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string utf8(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n,
                      nullptr, nullptr);
  HANDLE out = g_log.Valid() ? g_log.Get() : GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// The buffer is one longer than the reported length, to leave room for the terminator. The resize
// then trims it to the count GetWindowTextW actually copied, so an empty control yields an empty
// string rather than one NUL.
std::wstring TextOf(HWND hwnd) {
  std::wstring text(GetWindowTextLengthW(hwnd) + 1, L'\0');
  text.resize(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())));
  return text;
}

// Walks from the item up to the root, putting each parent's text in front. Selecting "りんご" under
// "果物" gives "果物/りんご", and a null item gives an empty string. Item texts longer than 127
// characters are cut to fit the buffer.
std::wstring TreePath(HWND tree, HTREEITEM item) {
  std::wstring path;
  for (; item; item = TreeView_GetParent(tree, item)) {
    wchar_t buf[128] = {};
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = 128;
    TreeView_GetItem(tree, &it);
    path = path.empty() ? std::wstring(buf) : std::wstring(buf) + L"/" + path;
  }
  return path;
}

// Each control's ID is passed in the menu parameter, which is where child windows take their ID
// from. The stock GUI font is set on every control.
HWND AddControl(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, int x,
                int y, int w, int h, DWORD exStyle = 0) {
  HWND hwnd = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  return hwnd;
}

HTREEITEM AddTreeItem(HWND tree, HTREEITEM parent, const wchar_t* text) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<wchar_t*>(text);
  return TreeView_InsertItem(tree, &ins);
}

// Runs from WM_CREATE, so every control exists before wWinMain shows the window. The combo's
// 200-pixel height includes the height of its drop-down list.
void CreateControls(HWND hwnd) {
  AddControl(hwnd, L"STATIC", L"これはテスト用の窓です。", 0, kStatic, 12, 12, 300, 20);
  HWND edit = AddControl(hwnd, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kEdit, 12, 40, 300, 24,
                         WS_EX_CLIENTEDGE);
  // CBS_DROPDOWNLIST makes the combo select-only, so its text is always one of the three entries
  // that follow.
  HWND combo = AddControl(hwnd, L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST, kCombo, 12, 74, 300, 200);
  for (const wchar_t* item : {L"りんご", L"みかん", L"ぶどう"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  HWND tree = AddControl(hwnd, WC_TREEVIEWW, L"",
                         WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                         kTree, 12, 108, 300, 130, WS_EX_CLIENTEDGE);
  HTREEITEM fruit = AddTreeItem(tree, TVI_ROOT, L"果物");
  AddTreeItem(tree, fruit, L"りんご");
  AddTreeItem(tree, fruit, L"みかん");
  HTREEITEM vegetables = AddTreeItem(tree, TVI_ROOT, L"野菜");
  AddTreeItem(tree, vegetables, L"にんじん");
  AddTreeItem(tree, vegetables, L"だいこん");
  // Because the buttons' IDs are IDYES and IDNO, LOWORD(wparam) in WM_COMMAND matches those cases
  // directly. IsDialogMessageW in the message loop gives Enter to the default button and Alt+Y or
  // Alt+N to the mnemonics.
  AddControl(hwnd, L"BUTTON", L"はい(&Y)", WS_TABSTOP | BS_DEFPUSHBUTTON, IDYES, 112, 250, 96, 28);
  AddControl(hwnd, L"BUTTON", L"いいえ(&N)", WS_TABSTOP | BS_PUSHBUTTON, IDNO, 216, 250, 96, 28);
  SetFocus(edit);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CREATE:
      CreateControls(hwnd);
      return 0;
    case WM_SETFOCUS:  // activation gives the focus to the window; the user expects the edit
      SetFocus(GetDlgItem(hwnd, kEdit));
      return 0;
    // Asks the tree view to send Unicode notifications, which the TVN_SELCHANGEDW and NMTREEVIEWW
    // handling below relies on.
    case WM_NOTIFYFORMAT:
      return NFR_UNICODE;
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lparam);
      switch (LOWORD(wparam)) {
        case kEdit:
          if (HIWORD(wparam) == EN_CHANGE) Log(L"edit: " + TextOf(from));
          return 0;
        case kCombo:
          if (HIWORD(wparam) == CBN_SELCHANGE) {
            // The index is zero-based: choosing みかん logs "combo: 1 みかん".
            LRESULT i = SendMessageW(from, CB_GETCURSEL, 0, 0);
            Log(L"combo: " + std::to_wstring(i) + L" " + TextOf(from));
          }
          return 0;
        case IDYES:
          Log(L"click: はい");
          // MessageBoxW runs its own modal loop and only returns once the box is dismissed. That
          // is why "msgbox: closed" always comes after the click line and never before.
          MessageBoxW(hwnd, L"はいが押されました。", L"確認", MB_OK | MB_ICONINFORMATION);
          Log(L"msgbox: closed");
          return 0;
        case IDNO:
          Log(L"click: いいえ");
          // Destroying the window leads to WM_DESTROY, which posts the quit message with 0. That
          // ends the loop in wWinMain and becomes the exit code.
          DestroyWindow(hwnd);
          return 0;
      }
      break;
    }
    case WM_NOTIFY: {
      // Only the header is read until the id and code have been checked, so notifications from
      // other controls are never read as tree view structures.
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(lparam);
      if (nm->hdr.idFrom == kTree && nm->hdr.code == TVN_SELCHANGEDW)
        Log(L"tree: " + TreePath(nm->hdr.hwndFrom, nm->itemNew.hItem));
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // The i + 1 < argc bound makes sure a value follows --log. A later --log replaces the handle
  // from an earlier one, and CREATE_ALWAYS empties an existing file.
  for (int i = 1; argv && i + 1 < argc; ++i)
    if (std::wstring(argv[i]) == L"--log")
      g_log = THandle(CreateFileW(argv[i + 1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  // The argument array is no longer needed once the log path has been handed to CreateFileW.
  LocalFree(argv);

  // Registers the tree view class before CreateWindowExW, because WM_CREATE creates the
  // WC_TREEVIEWW child during that call.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // System colour brushes are given as the colour index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"KitHelloWindow";
  RegisterClassW(&wc);
  // The style has no sizing border, so the 340 by 330 frame stays fixed around the controls, which
  // end at y 278.
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"テスト窓", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                              40, 40, 340, 330, nullptr, nullptr, instance, nullptr);
  ShowWindow(hwnd, show);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Messages that IsDialogMessageW handles, such as Tab between WS_TABSTOP controls, are
    // consumed here and are not dispatched a second time.
    if (IsDialogMessageW(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // This is the wParam of the quit message, which is 0 as posted by WM_DESTROY.
  return static_cast<int>(msg.wParam);
}
