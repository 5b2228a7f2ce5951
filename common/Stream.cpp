/*
 * Reads an exact count over any TStream and implements the vector-backed memory stream. The
 * little-endian writers format values through the Put helpers and hand the bytes to any stream's
 * Write.
 */
#include "common/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

void TStream::ReadExact(void* buffer, std::size_t count) {
  // A single Read is made. Read comes back short only at the end of the stream, so a short count
  // means the data ran out.
  const std::size_t got = Read(buffer, count);
  if (got != count) {
    throw EStreamError("Stream read error: " + std::to_string(count) + " bytes expected, " +
                       std::to_string(got) + " found");
  }
}

TMemoryStream::TMemoryStream(const void* bytes, std::size_t count)
    : data_(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + count) {}

void TMemoryStream::Seek(std::int64_t position) {
  if (position < 0) throw EStreamError("Stream seek error: negative position");
  position_ = position;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  if (position_ >= Size()) return 0;
  const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(Size() - position_));
  if (n) std::memcpy(buffer, data_.data() + position_, n);
  position_ += static_cast<std::int64_t>(n);
  return n;
}

void TMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return;
  const std::size_t end = static_cast<std::size_t>(position_) + count;
  // Writing past the end grows the vector, whose new bytes are zero. Example: with size 4 and
  // position 10, writing 2 bytes gives size 12 with zeros at 4..9.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = static_cast<std::int64_t>(end);
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Stream size error: negative size");
  data_.resize(static_cast<std::size_t>(size));
  // A cut below the position pulls the position back to the new end.
  if (position_ > size) position_ = size;
}

void TMemoryStream::CopyFrom(TStream& source) {
  const std::int64_t n = source.Remaining();
  if (n <= 0) return;
  if (static_cast<std::uint64_t>(n) > std::numeric_limits<std::size_t>::max() / 2) {
    throw EStreamError("Stream too large to hold in memory");
  }
  const std::size_t start = static_cast<std::size_t>(position_);
  // Writes at this stream's own position, overwriting and growing as needed. The vector grows
  // before the read, so if ReadExact throws, the added zero bytes stay and the position does not
  // move.
  if (start + static_cast<std::size_t>(n) > data_.size()) data_.resize(start + static_cast<std::size_t>(n));
  source.ReadExact(data_.data() + start, static_cast<std::size_t>(n));
  position_ += n;
}

void WriteU16(TStream& s, std::uint16_t v) {
  std::uint8_t b[2];
  PutU16(b, v);
  s.Write(b, 2);
}
void WriteU32(TStream& s, std::uint32_t v) {
  std::uint8_t b[4];
  PutU32(b, v);
  s.Write(b, 4);
}
void WriteU64(TStream& s, std::uint64_t v) {
  std::uint8_t b[8];
  PutU64(b, v);
  s.Write(b, 8);
}
