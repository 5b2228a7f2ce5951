// Shift-JIS aware character helpers. Every text in the kit is a std::string of code page 932
// bytes; a double-byte character is a lead byte followed by one trail byte, and the trail byte may
// have the value of an ASCII character (0x5C '\', 0x7C '|', letters). Every scanner steps over
// whole characters with IsLeadByte so that a trail byte is never taken for a character.
#pragma once

#include <cstddef>
#include <string>

// True for the lead bytes of code page 932: 0x81-0x9F and 0xE0-0xFC. The system takes 0xFD-0xFF
// as characters of their own, so a "\" after one of them separates path levels for it too.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length in bytes (1 or 2) of the character that starts at text[i]; a lead byte in the last
// position counts as a character of its own.
inline std::size_t CharLengthAt(const std::string& text, std::size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Lower-cases the ASCII letters A-Z that stand as characters of their own; double-byte characters
// (full-width letters included) and every other byte stay as they are. Every name comparison of
// the pack, the hash index and the engine goes through this fold.
std::string FoldCase(const std::string& s);

// Every occurrence of pattern in text, compared with ASCII case ignored and on character
// boundaries only, replaced by value, left to right; the inserted value is not searched again.
// An empty pattern leaves the text as it is.
std::string ReplaceAllNoCase(const std::string& text, const std::string& pattern,
                             const std::string& value);

// Position of the first occurrence of pattern in text that starts and ends on character boundaries
// and matches byte for byte (letter case counts), searched from position from on; npos when there
// is none. A trail byte is never taken for the start of a match. An empty pattern is found at from.
std::size_t FindText(const std::string& text, const std::string& pattern, std::size_t from = 0);

// Whole-text equality with ASCII case ignored (the comparison used for setting names, command
// line switches and folder names).
bool SameTextNoCase(const std::string& a, const std::string& b);
