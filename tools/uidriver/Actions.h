// Acting on windows as a user would. Clicks, combo choices, keys and closing are posted, so that a
// modal loop the program starts in answer does not hold the driver: the test goes on to drive the
// modal window. Typed characters and tree selections are sent, so that they are in place, in
// order, when the command ends.
#pragma once

#include <windows.h>

#include <string>

namespace uidriver {

void Click(HWND button);
// `target` is a control, or a top-level window whose focused control then receives the input.
void TypeText(HWND target, const std::wstring& text);
void PressKey(HWND target, const std::wstring& key);  // "RETURN", "ALT+F4", "0x0D", "A" ...
void SelectCombo(HWND combo, const std::wstring& item, bool byText);
void SelectTree(HWND tree, const std::wstring& path, wchar_t sep);
void PostClose(HWND hwnd);

}  // namespace uidriver
