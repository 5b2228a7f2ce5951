/*
 * Converts between Shift-JIS byte strings and UTF-16 with the system's code page 932 conversions.
 * Each conversion calls the system function twice: first with no buffer to learn the output
 * length, then to fill a string of exactly that length. The checked FromWide also forbids best-fit
 * look-alikes and reports whether any default character was used.
 */
#include "platform/win32/Cp932.h"

#include <windows.h>

namespace {
constexpr UINT kShiftJis = 932;
}

std::wstring ToWide(const std::string& sjis) {
  // An empty input returns early, since a zero-length call reports failure with 0.
  if (sjis.empty()) return std::wstring();
  const int n = MultiByteToWideChar(kShiftJis, 0, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(kShiftJis, 0, sjis.data(), static_cast<int>(sjis.size()), out.data(), n);
  return out;
}

std::string FromWide(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(kShiftJis, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(kShiftJis, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::string FromWide(const std::wstring& wide, bool& exact) {
  exact = true;
  if (wide.empty()) return std::string();
  BOOL usedDefault = FALSE;
  // Without WC_NO_BEST_FIT_CHARS, look-alikes would be substituted without setting usedDefault,
  // and exact would wrongly stay true.
  const int n = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, &usedDefault);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, &usedDefault);
  exact = !usedDefault;
  return out;
}
