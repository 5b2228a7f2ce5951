/*
 * Writes and reads the counted-string form on a TStream, and cuts a fixed-size byte field at its
 * first zero byte.
 */
#include "common/CountedString.h"

#include <algorithm>

#include "common/Stream.h"

void WriteCountedString(TStream* stream, const std::string& s) {
  if (!stream) return;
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
  if (stream->Remaining() < 2) {
    // Moves to the end, or stays put if the position is already past it, so that later reads in
    // the same structure also find nothing left.
    stream->Seek(std::max(stream->Size(), stream->Position()));
    target.clear();
    return false;
  }
  stream->ReadExact(count, 2);
  const std::size_t n = GetU16(count);
  // Checks n against the bytes after the count, so a truncated string has its count consumed
  // before the jump to the end.
  if (stream->Remaining() < static_cast<std::int64_t>(n)) {
    stream->Seek(std::max(stream->Size(), stream->Position()));
    target.clear();
    return false;
  }
  target.resize(n);
  if (n) stream->ReadExact(target.data(), n);
  return true;
}

// A field with no zero byte gives all max bytes; for example "ab\0c" with max 4 gives "ab".
std::string ZeroTerminated(const std::uint8_t* bytes, std::size_t max) {
  std::size_t n = 0;
  while (n < max && bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}
