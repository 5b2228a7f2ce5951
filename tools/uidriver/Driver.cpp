#include "tools/uidriver/Driver.h"

#include <cwchar>
#include <vector>

namespace uidriver {
namespace {
constexpr UINT kAnswerTimeoutMs = 5000;
}

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string HwndText(HWND hwnd) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%llx",
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
  return buf;
}

HWND ParseHwnd(const std::wstring& text) {
  wchar_t* end = nullptr;
  unsigned long long value = wcstoull(text.c_str(), &end, 0);
  if (text.empty() || *end != L'\0' || value == 0)
    throw Failure("not a window handle: " + ToUtf8(text));
  HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
  if (!IsWindow(hwnd)) throw Failure("no such window: " + ToUtf8(text));
  return hwnd;
}

LRESULT SendOrFail(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, const char* what) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hwnd, msg, wparam, lparam, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &result))
    throw Failure(std::string("window ") + HwndText(hwnd) + " did not answer " + what);
  return static_cast<LRESULT>(result);
}

void PostOrFail(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, const char* what) {
  if (!PostMessageW(hwnd, msg, wparam, lparam))
    throw Failure(std::string("cannot post ") + what + " to " + HwndText(hwnd));
}

std::wstring WindowText(HWND hwnd) {
  LRESULT len = SendOrFail(hwnd, WM_GETTEXTLENGTH, 0, 0, "WM_GETTEXTLENGTH");
  std::vector<wchar_t> buf(static_cast<size_t>(len) + 1, L'\0');
  LRESULT got = SendOrFail(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()),
                           "WM_GETTEXT");
  return std::wstring(buf.data(), static_cast<size_t>(got < 0 ? 0 : got));
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t buf[256] = {};
  int n = GetClassNameW(hwnd, buf, 256);
  return std::wstring(buf, n > 0 ? n : 0);
}

bool SameClass(HWND hwnd, const wchar_t* name) { return _wcsicmp(ClassOf(hwnd).c_str(), name) == 0; }

std::wstring StripMnemonic(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;  // "&&" stays one '&'
    out += text[i];
  }
  return out;
}

void PrintLine(const std::string& utf8) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(out, &mode)) {  // a real console shows UTF-16, not our bytes
    std::wstring wide = FromUtf8(utf8 + "\n");
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string line = utf8 + "\n";
  WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace uidriver
