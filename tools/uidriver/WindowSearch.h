// Finding windows: top-level windows by title or class, controls by text or id, and waiting for
// windows to come and go. Every wait is bounded by the caller's timeout.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uidriver {

struct TWindowQuery {
  std::wstring title;  // empty: any title
  bool titleContains = false;  // substring instead of the whole title
  std::wstring className;  // empty: any class
};

std::vector<HWND> Descendants(HWND top);  // every control below `top`

HWND FindTopWindow(const TWindowQuery& query);  // first visible match, or nullptr
HWND WaitTopWindow(const TWindowQuery& query, DWORD timeoutMs);  // fails on timeout
void WaitGone(HWND hwnd, DWORD timeoutMs);  // fails on timeout
// Waits until a visible control below `top` shows a text containing `part`; fails on timeout.
// Texts are read from the system's copy (InternalGetWindowText), never by a message, so that a
// tight wait does not slow the program it watches. Polls every few milliseconds: fit for timing.
void WaitControlText(HWND top, const std::wstring& part, DWORD timeoutMs);

// A control anywhere below `top` whose text, mnemonic ampersands removed or not, equals `text`;
// the class must match too when given; a visible one before a hidden one. Fails when there is none.
HWND FindControlByText(HWND top, const std::wstring& text, const std::wstring& className);
HWND FindControlById(HWND top, int id);
// A visible button below `top` with this caption (mnemonic ampersands removed or not), its text
// read as WaitControlText reads texts: at once, however busy the program is.
HWND FindShownButton(HWND top, const std::wstring& caption);

std::string Describe(const TWindowQuery& query);

}  // namespace uidriver
