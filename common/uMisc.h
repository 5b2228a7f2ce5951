// The field splitter that parses every list line of the engine and the settings, the growable
// character buffer it fills, and the 16-bit length-prefixed string form of the pack formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TStream;

// Growable byte buffer whose capacity moves in steps of 128 bytes: after every operation
// capacity = 128 * (floor(r / 128) + 1) for the last reserved length r (negative r counts as 0),
// so it is always strictly greater than the bytes in use. It can shrink.
class TStringWriter {
 public:
  TStringWriter() { Clear(); }

  // Appends the bytes of run before its first zero byte.
  void Append(const char* run);
  // Appends count bytes as they are (zero bytes included); the splitter's per-character path.
  void AppendBytes(const char* bytes, std::size_t count);
  void Clear();
  std::string GetText() const { return std::string(buffer_.data(), static_cast<std::size_t>(used_)); }
  void Reserve(std::int32_t length);

  std::int32_t Capacity() const { return capacity_; }
  std::int32_t Used() const { return used_; }

 private:
  std::string buffer_;  // its length always equals capacity_
  std::int32_t capacity_ = 0;
  std::int32_t used_ = 0;
};

// Splits text into fields at a one-character separator (single- or double-byte) outside double
// quotes and brackets; CR LF always ends a field; see the implementation for the exact rules.
// The result belongs to the caller.
std::vector<std::string> SplitFields(const std::string& separator, const std::string& text,
                                     bool skipBlanks, bool cutComments, int minCount);

// Counted string: 16-bit little-endian byte count n, then exactly n bytes, no terminator.
// Strings longer than 65535 bytes have no counted form: WriteCountedString refuses them with
// EStreamError rather than write a count that does not match. A null stream does nothing.
void WriteCountedString(TStream* stream, const std::string& s);

// Reads a counted string at the stream's position into target and returns true. A null stream
// does nothing and returns false, leaving target as it was. When fewer than 2 count bytes or
// fewer than n string bytes remain, nothing is taken from outside the stream: the stream is left
// at its end, target becomes empty and the result is false, so that callers can refuse the
// structure that held it.
bool ReadCountedString(TStream* stream, std::string& target);

// The text of a fixed-size field up to its first zero byte (at most max bytes).
std::string ZeroTerminated(const std::uint8_t* bytes, std::size_t max);

// The platform's integer conversion of a whole text: optional leading blanks, a sign, then decimal
// digits or a hexadecimal number after "$" or "0x"; nothing may follow. fallback when the text is
// not such a number or lies outside the type's range.
std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback);
std::int64_t StrToInt64Def(const std::string& text, std::int64_t fallback);

// The text without the blanks and control characters (bytes up to 0x20) at either end. No trail
// byte of a double-byte character lies in that range, so no character is cut.
std::string TrimControls(const std::string& s);

// The value in upper-case hexadecimal digits without leading zeros ("0" for zero), as printf's
// "%X" writes it; for the free names the program tries in turn.
std::string HexText(std::uint32_t value);
