// The 16-bit length-prefixed string form of the pack formats, and the text of a fixed-size field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TStream;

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
