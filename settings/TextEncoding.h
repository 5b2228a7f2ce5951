// Which encoding a settings file was saved in. MessageData.dat must be Shift-JIS (code page 932):
// the program shows its bytes through that code page, so a file saved as UTF-8 shows garbage on
// every page. This check tells the settings author so before a build.
//
// A file is Shift-JIS when every byte is ASCII (0x00-0x7F) or a half-width katakana (0xA1-0xDF),
// or a lead byte followed by a trail byte that together name a character of code page 932 (the
// JIS X 0208 rows, the NEC and IBM extensions, the user-defined area 0xF040-0xF9FC). Otherwise the
// file is named UTF-8 when it is valid UTF-8 (shortest forms, no surrogates) with at least one
// multi-byte sequence or a byte order mark, UTF-16 when it starts with a UTF-16 byte order mark,
// and unknown else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TextEncoding { ShiftJis, Utf8, Utf16, Unknown };

struct TEncodingCheck {
  TextEncoding encoding = TextEncoding::ShiftJis;
  // Offset of the first byte that is no Shift-JIS character; size when the file is Shift-JIS.
  std::size_t firstBadOffset = 0;
};

TEncodingCheck CheckSettingsEncoding(const std::uint8_t* data, std::size_t size);

// True when lead and trail form a character of code page 932.
bool IsShiftJisPair(std::uint8_t lead, std::uint8_t trail);

// True when the bytes are valid UTF-8; multiByte tells whether any sequence is longer than one byte.
bool IsValidUtf8(const std::uint8_t* data, std::size_t size, bool& multiByte);

const char* TextEncodingName(TextEncoding encoding);
