/*
 * Decides whether a settings file's bytes are Shift-JIS (code page 932), UTF-8 or UTF-16, and
 * finds the first byte that breaks that reading. CheckSettingsEncoding walks the bytes once as
 * Shift-JIS, with IsShiftJisPair and the per-lead-byte trail tables. It then scans them once as
 * UTF-8 through ScanUtf8 and weighs both results together with any byte order mark.
 */
#include "settings/TextEncoding.h"

namespace {

struct TrailRange {
  std::uint8_t first, last;
};

// The trail bytes that name a character, by lead byte; rows that code page 932 leaves empty
// (0x85, 0x86, 0xEB, 0xEC) have none. 0x7F is never a trail byte.
constexpr TrailRange kFull[] = {{0x40, 0x7E}, {0x80, 0xFC}};
constexpr TrailRange k81[] = {{0x40, 0x7E}, {0x80, 0xAC}, {0xB8, 0xBF}, {0xC8, 0xCE},
                              {0xDA, 0xE8}, {0xF0, 0xF7}, {0xFC, 0xFC}};
constexpr TrailRange k82[] = {{0x4F, 0x58}, {0x60, 0x79}, {0x81, 0x9A}, {0x9F, 0xF1}};  // digits, Latin, hiragana
constexpr TrailRange k83[] = {{0x40, 0x7E}, {0x80, 0x96}, {0x9F, 0xB6}, {0xBF, 0xD6}};  // katakana, Greek
constexpr TrailRange k84[] = {{0x40, 0x60}, {0x70, 0x7E}, {0x80, 0x91}, {0x9F, 0xBE}};  // Cyrillic, box drawing
constexpr TrailRange k87[] = {{0x40, 0x5D}, {0x5F, 0x75}, {0x7E, 0x7E}, {0x80, 0x9C}};  // NEC specials
constexpr TrailRange k88[] = {{0x9F, 0xFC}};                                            // first kanji row
constexpr TrailRange k98[] = {{0x40, 0x72}, {0x9F, 0xFC}};                              // end of level 1
constexpr TrailRange kEA[] = {{0x40, 0x7E}, {0x80, 0xA4}};                              // end of level 2
constexpr TrailRange kEE[] = {{0x40, 0x7E}, {0x80, 0xEC}, {0xEF, 0xFC}};
constexpr TrailRange kFC[] = {{0x40, 0x4B}};

// Tries each inclusive range in turn; N is deduced from the array, so no table needs a separate
// length.
template <std::size_t N>
bool InRanges(const TrailRange (&ranges)[N], std::uint8_t trail) {
  for (const TrailRange& r : ranges) {
    if (trail >= r.first && trail <= r.last) return true;
  }
  return false;
}

// Bytes that stand alone in Shift-JIS. 0x80 and 0xA0 fall in neither range, so they are taken as
// lead bytes and then fail the pair test.
bool IsSingleByteCharacter(std::uint8_t b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }

}  // namespace

// Leads with a partial row use their own table, and the rest fall through to the full-row test.
// Example: 0x82 0x9F passes through k82, while 0x85 0x40 reaches the default, is in no full row
// and fails.
bool IsShiftJisPair(std::uint8_t lead, std::uint8_t trail) {
  switch (lead) {
    case 0x81: return InRanges(k81, trail);
    case 0x82: return InRanges(k82, trail);
    case 0x83: return InRanges(k83, trail);
    case 0x84: return InRanges(k84, trail);
    case 0x87: return InRanges(k87, trail);
    case 0x88: return InRanges(k88, trail);
    case 0x98: return InRanges(k98, trail);
    case 0xEA: return InRanges(kEA, trail);
    case 0xEE: return InRanges(kEE, trail);
    case 0xFC: return InRanges(kFC, trail);
    default: break;
  }
  const bool fullRow = (lead >= 0x89 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xE9) || lead == 0xED ||
                       (lead >= 0xF0 && lead <= 0xFB);
  return fullRow && InRanges(kFull, trail);
}

TUtf8Scan ScanUtf8(const std::uint8_t* data, std::size_t size) {
  TUtf8Scan scan;
  // Starting at size means a text without multi-byte sequences reports size, and only the first
  // sequence found replaces it.
  scan.firstMultiByte = size;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t b = data[i];
    std::size_t length = 1;
    std::uint8_t low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (b < 0x80) {
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;   // no overlong forms
      if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      scan.valid = false;
      return scan;
    }
    // The size - i < length test catches a sequence cut off by the end before any byte past the
    // end is read. Example: E3 82 B5 gives length 3, 0x82 and 0xB5 both pass, and i moves on by 3.
    // E0 80 80 fails because 0xE0 narrows the second byte to 0xA0-0xBF.
    if (length > 1) {
      if (size - i < length || data[i + 1] < low || data[i + 1] > high) {
        scan.valid = false;
        return scan;
      }
      for (std::size_t k = 2; k < length; ++k) {
        if (data[i + k] < 0x80 || data[i + k] > 0xBF) {
          scan.valid = false;
          return scan;
        }
      }
      if (scan.firstMultiByte == size) scan.firstMultiByte = i;
    }
    if (length > scan.longest) scan.longest = length;
    i += length;
  }
  return scan;
}

TEncodingCheck CheckSettingsEncoding(const std::uint8_t* data, std::size_t size) {
  // badShiftJis stays size when every byte forms a Shift-JIS character; otherwise the walk stops
  // at the first byte that does not. A lead byte in the last position fails because i + 1 < size
  // is false.
  std::size_t badShiftJis = size;
  for (std::size_t i = 0; i < size;) {
    if (IsSingleByteCharacter(data[i])) {
      ++i;
    } else if (i + 1 < size && IsShiftJisPair(data[i], data[i + 1])) {
      i += 2;
    } else {
      badShiftJis = i;
      break;
    }
  }
  TEncodingCheck check;
  const TUtf8Scan utf8 = ScanUtf8(data, size);
  // A UTF-8 byte order mark would also become part of the first setting's name.
  const bool utf8Mark = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
  // Example: the bytes C3 A9 are valid UTF-8 with longest 2, but they also read as two half-width
  // katakana, so badShiftJis equals size and the file counts as Shift-JIS. A three-byte sequence
  // or a byte order mark would make it UTF-8.
  if (utf8.valid && (utf8Mark || utf8.longest >= 3 || (utf8.longest == 2 && badShiftJis < size))) {
    check.encoding = TextEncoding::Utf8;
    check.firstBadOffset = utf8Mark ? 0 : utf8.firstMultiByte;
  } else if (badShiftJis == size) {
    check.encoding = TextEncoding::ShiftJis;
    check.firstBadOffset = size;
  } else {
    // The UTF-16 mark is checked only when neither other reading fits; without it the offset
    // points at the byte that broke the Shift-JIS walk.
    const bool utf16Mark = size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    check.encoding = utf16Mark ? TextEncoding::Utf16 : TextEncoding::Unknown;
    check.firstBadOffset = utf16Mark ? 0 : badShiftJis;
  }
  return check;
}

const char* TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::ShiftJis: return "Shift-JIS";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16: return "UTF-16";
    case TextEncoding::Unknown: return "unknown";
  }
  return "?";
}
