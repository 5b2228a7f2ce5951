#include "tools/uidriver/WindowSearch.h"

#include <iterator>
#include <vector>

#include "tools/uidriver/Driver.h"

namespace uidriver {
namespace {

constexpr DWORD kPollMs = 50;

bool Matches(HWND hwnd, const TWindowQuery& query) {
  if (!query.className.empty() && !SameClass(hwnd, query.className.c_str())) return false;
  if (query.title.empty()) return true;
  // GetWindowTextW reads the caption of another program's window without sending it a message,
  // so a search never waits on a program that is busy or hung.
  wchar_t buf[512] = {};
  int length = GetWindowTextW(hwnd, buf, 512);
  std::wstring title(buf, length > 0 ? length : 0);
  return query.titleContains ? title.find(query.title) != std::wstring::npos : title == query.title;
}

// Named callbacks rather than lambdas: the i686 build needs them __stdcall.
BOOL CALLBACK Collect(HWND hwnd, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> TopWindows() {
  std::vector<HWND> all;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

// GetTickCount wraps after 49 days; differences of DWORDs stay right across the wrap.
class TDeadline {
 public:
  explicit TDeadline(DWORD ms) : start_(GetTickCount()), ms_(ms) {}
  bool Passed() const { return GetTickCount() - start_ >= ms_; }

 private:
  DWORD start_, ms_;
};

}  // namespace

std::string Describe(const TWindowQuery& query) {
  std::string out;
  if (!query.title.empty())
    out += std::string(query.titleContains ? "title containing \"" : "title \"") +
           ToUtf8(query.title) + "\"";
  if (!query.className.empty()) out += (out.empty() ? "class " : " and class ") + ToUtf8(query.className);
  return out;
}

std::vector<HWND> Descendants(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

HWND FindTopWindow(const TWindowQuery& query) {
  for (HWND hwnd : TopWindows())
    if (IsWindowVisible(hwnd) && Matches(hwnd, query)) return hwnd;
  return nullptr;
}

HWND WaitTopWindow(const TWindowQuery& query, DWORD timeoutMs) {
  TDeadline deadline(timeoutMs);
  for (;;) {
    if (HWND hwnd = FindTopWindow(query)) return hwnd;
    if (deadline.Passed())
      throw Failure("timeout after " + std::to_string(timeoutMs) + " ms: no visible window with " +
                    Describe(query));
    Sleep(kPollMs);
  }
}

void WaitGone(HWND hwnd, DWORD timeoutMs) {
  TDeadline deadline(timeoutMs);
  while (IsWindow(hwnd)) {
    if (deadline.Passed())
      throw Failure("timeout after " + std::to_string(timeoutMs) + " ms: window " + HwndText(hwnd) +
                    " still exists");
    Sleep(kPollMs);
  }
}

namespace {

// The text the system keeps for the window, read without a message to its program.
std::wstring SystemText(HWND hwnd) {
  wchar_t text[1024];
  const int n = InternalGetWindowText(hwnd, text, static_cast<int>(std::size(text)));
  return std::wstring(text, static_cast<std::size_t>(n > 0 ? n : 0));
}

}  // namespace

void WaitControlText(HWND top, const std::wstring& part, DWORD timeoutMs) {
  TDeadline deadline(timeoutMs);
  for (;;) {
    for (HWND hwnd : Descendants(top)) {
      if (IsWindowVisible(hwnd) && SystemText(hwnd).find(part) != std::wstring::npos) return;
    }
    if (deadline.Passed()) {
      throw Failure("timeout after " + std::to_string(timeoutMs) + " ms: no control of " + HwndText(top) +
                    " shows \"" + ToUtf8(part) + "\"");
    }
    Sleep(5);
  }
}

HWND FindShownButton(HWND top, const std::wstring& caption) {
  for (HWND hwnd : Descendants(top)) {
    if (!IsWindowVisible(hwnd) || !SameClass(hwnd, L"Button")) continue;
    const std::wstring own = SystemText(hwnd);
    if (own == caption || StripMnemonic(own) == caption) return hwnd;
  }
  throw Failure("no button \"" + ToUtf8(caption) + "\" shown in window " + HwndText(top));
}

HWND FindControlByText(HWND top, const std::wstring& text, const std::wstring& className) {
  // Hidden pages hold buttons of the same caption: a visible one is the one meant.
  HWND hidden = nullptr;
  for (HWND hwnd : Descendants(top)) {
    if (!className.empty() && !SameClass(hwnd, className.c_str())) continue;
    std::wstring own = WindowText(hwnd);
    if (own != text && StripMnemonic(own) != text) continue;
    if (IsWindowVisible(hwnd)) return hwnd;
    if (!hidden) hidden = hwnd;
  }
  if (hidden) return hidden;
  throw Failure("no control with text \"" + ToUtf8(text) + "\" in window " + HwndText(top));
}

HWND FindControlById(HWND top, int id) {
  for (HWND hwnd : Descendants(top))
    if (GetDlgCtrlID(hwnd) == id) return hwnd;
  throw Failure("no control with id " + std::to_string(id) + " in window " + HwndText(top));
}

}  // namespace uidriver
