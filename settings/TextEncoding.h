// Which encoding a settings file was saved in. MessageData.dat must be Shift-JIS (code page 932):
// the program shows its bytes through that code page, so a file saved as UTF-8 shows garbage on
// every page. This check tells the settings author so before a build.
//
// A file is UTF-8 when it is valid UTF-8 (shortest forms, no surrogates) and starts with a byte
// order mark, holds a sequence of three or more bytes, or holds a two-byte sequence and is no
// Shift-JIS. Three-byte sequences come first because short UTF-8 Japanese texts also pair up as
// Shift-JIS characters ("サンプル" in UTF-8 reads as four kanji and two half-width katakana),
// while Shift-JIS Japanese text practically never forms valid UTF-8: its kana begin with 0x82 and
// 0x83, which UTF-8 allows only inside a sequence.
//
// Otherwise the file is Shift-JIS when every byte is ASCII (0x00-0x7F) or a half-width katakana
// (0xA1-0xDF), or a lead byte followed by a trail byte that together name a character of code page
// 932 (the JIS X 0208 rows, the NEC and IBM extensions, the user-defined area 0xF040-0xF9FC).
// Else it is UTF-16 when it starts with a UTF-16 byte order mark, and unknown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TextEncoding { ShiftJis, Utf8, Utf16, Unknown };

struct TEncodingCheck {
  TextEncoding encoding = TextEncoding::ShiftJis;
  // Shift-JIS: the size. UTF-8: the offset of its first multi-byte sequence (0 after a byte order
  // mark). Otherwise the offset of the first byte that is no Shift-JIS character.
  std::size_t firstBadOffset = 0;
};

TEncodingCheck CheckSettingsEncoding(const std::uint8_t* data, std::size_t size);

// True when lead and trail form a character of code page 932.
bool IsShiftJisPair(std::uint8_t lead, std::uint8_t trail);

struct TUtf8Scan {
  bool valid = true;
  std::size_t longest = 0;            // bytes of the longest sequence (0 for an empty text)
  std::size_t firstMultiByte = 0;     // offset of the first sequence of two or more bytes, or size
};
TUtf8Scan ScanUtf8(const std::uint8_t* data, std::size_t size);

const char* TextEncodingName(TextEncoding encoding);
