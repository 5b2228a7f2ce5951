// Shared pieces of uidriver: failures, text conversion, reading window texts, parsing handles.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace uidriver {

// A failed command: main prints the message on stderr and exits with 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
std::string HwndText(HWND hwnd);  // "0x1002a"
HWND ParseHwnd(const std::wstring& text);  // accepts what HwndText prints; fails on a dead window

// Texts are read with WM_GETTEXT so that controls answer for themselves, with a timeout so that a
// hung program fails the command instead of freezing the test.
std::wstring WindowText(HWND hwnd);
std::wstring ClassOf(HWND hwnd);
bool SameClass(HWND hwnd, const wchar_t* name);
// "はい(&Y)" -> "はい(Y)": buttons are named in tests as the user sees them.
std::wstring StripMnemonic(const std::wstring& text);

// Sends with a timeout; fails naming what was sent when the target does not answer.
LRESULT SendOrFail(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, const char* what);
void PostOrFail(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, const char* what);

void PrintLine(const std::string& utf8);

}  // namespace uidriver
