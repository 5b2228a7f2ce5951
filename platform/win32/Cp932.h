// Conversions between the program's Shift-JIS texts and the UTF-16 of the W functions. Code page
// 932 is named explicitly: the process ANSI code page is whatever the system locale says (1252
// under Wine's default), and the program must show and find the same names on any locale.
#pragma once

#include <string>

std::wstring ToWide(const std::string& sjis);
std::string FromWide(const std::wstring& wide);
// The same, and whether every character came through as itself: false when one had no Shift-JIS
// form (it reads "?" then) or only a look-alike ("e" for "é"), so that the name no longer names
// the same file.
std::string FromWide(const std::wstring& wide, bool& exact);
