/*
 * Looks up each newer user32 function by name on first use and caches it in a function-local
 * static. When a function is missing or returns zero, the code falls back to the screen's
 * LOGPIXELSY, then to 96; for the window rectangle it falls back to AdjustWindowRectEx, which
 * takes no DPI.
 */
#include "forms/win32/Dpi.h"

namespace dpi {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// Looked up once: user32 is loaded in every GUI process, so the handle stays valid.
template <class Fn>
Fn User32(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

UINT ScreenLogPixels() {
  HDC screen = GetDC(nullptr);
  const int v = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return v > 0 ? static_cast<UINT>(v) : kDesign;
}

}  // namespace

UINT System() {
  // The lambda runs on the first call only, so every later call returns that same value.
  static const UINT value = [] {
    static const auto forSystem = User32<GetDpiForSystemFn>("GetDpiForSystem");
    const UINT v = forSystem ? forSystem() : 0;
    return v ? v : ScreenLogPixels();
  }();
  return value;
}

UINT OfWindow(HWND hwnd) {
  static const auto forWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
  if (hwnd && forWindow)
    if (const UINT v = forWindow(hwnd)) return v;
  return System();
}

void AdjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto forDpi = User32<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  // A FALSE result from the newer call also falls back to the older one.
  if (forDpi && forDpi(&rect, style, FALSE, exStyle, dpi)) return;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace dpi
