/*
 * Provides the text tools of the kit: a character buffer grown in 128-byte steps, and the field
 * splitter that fills it one Shift-JIS character at a time. It also reads and writes counted
 * strings over TStream, and does the integer, trim and hex conversions of setting text.
 * SplitFields pushes the buffer's text as a field at each separator it accepts and then clears the
 * buffer for the next one.
 */
#include "common/uMisc.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/Stream.h"
#include "common/uAnsiLowerCase.h"

void TStringWriter::Reserve(std::int32_t length) {
  const std::int32_t r = std::max<std::int32_t>(length, 0);
  // Capacity is the next multiple of 128 strictly above the length: 0 or 127 give 128, and 128
  // gives 256.
  const std::int32_t c = 128 * (r / 128 + 1);
  if (c != capacity_) {
    capacity_ = c;
    buffer_.resize(static_cast<std::size_t>(c));
  }
}

void TStringWriter::Append(const char* run) { AppendBytes(run, std::strlen(run)); }

void TStringWriter::AppendBytes(const char* bytes, std::size_t count) {
  // Reserving first keeps used_ + count below capacity_, so the memcpy stays inside buffer_.
  Reserve(used_ + static_cast<std::int32_t>(count));
  std::memcpy(buffer_.data() + used_, bytes, count);
  used_ += static_cast<std::int32_t>(count);
}

void TStringWriter::Clear() {
  Reserve(0);
  used_ = 0;
}

std::vector<std::string> SplitFields(const std::string& separator, const std::string& text,
                                     bool skipBlanks, bool cutComments, int minCount) {
  // A missing second separator byte is 0, which equals the trail recorded for every single-byte
  // character, so a one-byte separator matches only single-byte characters.
  const char sep0 = separator.size() > 0 ? separator[0] : '\0';
  const char sep1 = separator.size() > 1 ? separator[1] : '\0';
  std::vector<std::string> fields;
  fields.reserve(static_cast<std::size_t>(std::max(8, minCount)));
  TStringWriter field;
  int depth = 0;  // compared with zero by equality: a stray closing bracket blocks later splits
  bool quoted = false;
  char lastLead = 0, lastTrail = 0;
  bool readAny = false;

  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char lead = text[i];
    char trail = 0;
    std::size_t len = 1;
    if (IsLeadByte(static_cast<unsigned char>(lead)) && i + 1 < n) {
      trail = text[i + 1];
      len = 2;
    }
    i += len;
    lastLead = lead;
    lastTrail = trail;
    readAny = true;

    // This is tested before blanks, comments, quotes and brackets, so a line break splits even
    // inside quotes or brackets.
    if (lead == '\r' && i < n && text[i] == '\n') {  // CR LF ends a field wherever it stands
      fields.push_back(field.GetText());
      field.Clear();
      ++i;
      continue;
    }
    if (skipBlanks && (lead == ' ' || lead == '\t')) continue;
    // A "//" ends the whole scan, even inside quotes, since it is tested before the quote toggle.
    if (cutComments && lead == '/' && i < n && text[i] == '/') break;
    if (lead == '"') quoted = !quoted;
    if (lead == '{' || lead == '(' || lead == '[') ++depth;
    if (lead == '}' || lead == ')' || lead == ']') --depth;
    if (depth == 0 && !quoted && lead == sep0 && trail == sep1) {
      fields.push_back(field.GetText());
      field.Clear();
    } else {
      field.AppendBytes(text.data() + (i - len), len);
    }
  }
  if (field.Used() > 0) fields.push_back(field.GetText());

  // A text that ends in the separator has one more, empty field, even when that last separator
  // stood inside quotes or brackets and did not split.
  if (readAny) {
    // Example with ",": "a,b," splits into "a" and "b", and the ending comma adds a third, empty
    // field.
    std::string last(1, lastLead);
    if (lastTrail != 0) last.push_back(lastTrail);
    if (last == separator) fields.emplace_back();
  }
  while (static_cast<int>(fields.size()) < minCount) fields.emplace_back();
  return fields;
}

void WriteCountedString(TStream* stream, const std::string& s) {
  if (!stream) return;
  // The length is checked before anything is written, so a refused string leaves the stream
  // untouched.
  if (s.size() > 0xFFFF) {
    throw EStreamError("A counted string holds at most 65535 bytes; " + std::to_string(s.size()) +
                       " given");
  }
  std::uint8_t count[2];
  PutU16(count, static_cast<std::uint16_t>(s.size()));
  stream->Write(count, 2);
  if (!s.empty()) stream->Write(s.data(), s.size());
}

bool ReadCountedString(TStream* stream, std::string& target) {
  if (!stream) return false;
  std::uint8_t count[2];
  // Both lengths are checked before ReadExact, so it is only asked for bytes the stream reports as
  // present. Example: a count of 5 with 3 bytes left gives false.
  if (stream->Remaining() < 2) {
    stream->Seek(std::max(stream->Size(), stream->Position()));
    target.clear();
    return false;
  }
  stream->ReadExact(count, 2);
  const std::size_t n = GetU16(count);
  if (stream->Remaining() < static_cast<std::int64_t>(n)) {
    stream->Seek(std::max(stream->Size(), stream->Position()));
    target.clear();
    return false;
  }
  target.resize(n);
  if (n) stream->ReadExact(target.data(), n);
  return true;
}

std::string ZeroTerminated(const std::uint8_t* bytes, std::size_t max) {
  // The scan stops at max even without a zero byte: max 4 over "ABCD" gives "ABCD".
  std::size_t n = 0;
  while (n < max && bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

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
    // Overflow is refused before the multiply: the test keeps value * base + digit within limit.
    if (digit >= base || value > (limit - digit) / base) return fallback;
    value = value * base + digit;
  }
  // value == limit only for the most negative number, whose magnitude Int cannot hold, so it is
  // returned as min() directly.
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
  do {
    // Digits come out least significant first and are reversed after; the do-while gives "0" for
    // zero.
    text += "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::reverse(text.begin(), text.end());
  return text;
}
