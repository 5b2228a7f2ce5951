/*
 * Converts setting text: one integer parser serves the 32- and 64-bit entry points, a trim drops
 * bytes up to 0x20 at both ends, and a formatter writes upper-case hexadecimal. The parser walks
 * one index left to right and returns the fallback at the first byte it cannot take.
 */
#include "common/TextConvert.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

template <class Int>
Int ParseWholeInteger(const std::string& text, Int fallback) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it ("-", "$", "0x"), or an empty or all-blank text,
  // gives the fallback.
  if (i == n) return fallback;
  // Accumulate as unsigned; the limit allows the one extra magnitude of the negative end.
  using U = std::make_unsigned_t<Int>;
  const U limit = negative ? U(std::numeric_limits<Int>::max()) + 1u : U(std::numeric_limits<Int>::max());
  U value = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = unsigned(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
    else return fallback;
    // Overflow is caught before the multiply: for int32 "2147483648" the last step has value
    // 214748364 against (2147483647 - 8) / 10 = 214748363, so the fallback is returned.
    if (digit >= base || value > (limit - digit) / base) return fallback;
    value = value * base + digit;
  }
  if (negative) return value == limit ? std::numeric_limits<Int>::min() : -static_cast<Int>(value);
  return static_cast<Int>(value);
}

}  // namespace

std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback) { return ParseWholeInteger(text, fallback); }

std::int64_t StrToInt64Def(const std::string& text, std::int64_t fallback) {
  return ParseWholeInteger(text, fallback);
}

std::string TrimControls(const std::string& s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end && static_cast<unsigned char>(s[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 0x20) --end;
  return s.substr(begin, end - begin);
}

std::string HexText(std::uint32_t value) {
  std::string text;
  // Digits come out least significant first and are reversed after; the do-while gives "0" for
  // zero.
  do {
    text += "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::reverse(text.begin(), text.end());
  return text;
}
