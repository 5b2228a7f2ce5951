// The field splitter that parses every list line of the engine and the settings, and the growable
// character buffer it fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
struct SplitOptions {
  bool skipBlanks = false;   // blanks around a field go (see the implementation)
  bool cutComments = false;  // "//" outside quotes ends the text
  int minCount = 0;          // at least this many fields: empty ones are added at the end
};
std::vector<std::string> SplitFields(const std::string& separator, const std::string& text,
                                     const SplitOptions& options = {});
