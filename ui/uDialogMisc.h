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

// How many lines the text takes when it is wrapped at a width of `columns` cells, as the dialogs'
// fixed-pitch message shows it: a single-byte character takes one cell and a double-byte one two;
// CR LF (or LF alone) ends a line; a line too long breaks after its last blank that fits, or,
// without one, before the first character that does not fit (never inside a character).
int WrappedLineCount(const std::string& text, int columns);
