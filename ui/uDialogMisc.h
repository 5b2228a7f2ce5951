// Helpers shared by the program's two message dialogs.
#pragma once

#include <string>

// The title with every "%%%app" (any letter case) replaced by the application title; an empty
// title stands for "%%%app" itself.
std::string ExpandAppTitle(const std::string& title);

// The one byte after the first "(" of the caption (double-byte characters stepped over), or the
// empty text when there is no "(" or nothing after it: はい(Y) gives Y.
std::string HotkeyOf(const std::string& caption);

// The text with every "%%%n" (any letter case) replaced by CR LF.
std::string ExpandLineBreaks(const std::string& text);

// Whether a typed character is the given hotkey, ignoring letter case; an empty key never matches.
bool IsHotkey(char typed, const std::string& key);
