// Byte streams: the abstract stream the pack, the compressor and the settings read and write, and
// the in-memory stream. File streams come from the platform layer (platform/Platform.h), which
// returns them as TStream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A stream operation that could not be carried out (short read where bytes were required, a
// failed write, a seek before the start). Carries the system's message where there is one.
class EStreamError : public std::runtime_error {
 public:
  explicit EStreamError(const std::string& message, std::string systemMessage = std::string())
      : std::runtime_error(message), systemMessage_(std::move(systemMessage)) {}
  // The system's own words alone, for whoever words the failure anew (the installer's notice
  // does, in Japanese); empty when the error carried none.
  const std::string& SystemMessage() const { return systemMessage_; }
  // The system's words where there are any, else the whole message.
  std::string SystemWords() const { return systemMessage_.empty() ? std::string(what()) : systemMessage_; }

 private:
  std::string systemMessage_;
};

class TStream {
 public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  // Moves to an absolute position; a position past the end is allowed (a later write fills).
  virtual void Seek(std::int64_t position) = 0;
  // Reads up to count bytes; returns how many were read (fewer only at the end of the stream).
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes all count bytes or throws EStreamError.
  virtual void Write(const void* buffer, std::size_t count) = 0;
  // Cuts or extends the stream to size bytes.
  virtual void SetSize(std::int64_t size) = 0;
  // Hands what was written to the storage device (file streams); throws EStreamError on failure.
  virtual void Flush() {}
  // The file's last-write time in 100 ns units since 1601-01-01 UTC; 0 when the stream has none
  // (memory) or the system would not say.
  virtual std::uint64_t LastWriteTime() const { return 0; }
  // Sets that time (the same units); false when the stream has none or the system refused.
  virtual bool SetLastWriteTime(std::uint64_t) { return false; }

  std::int64_t Remaining() const {
    const std::int64_t left = Size() - Position();
    return left > 0 ? left : 0;
  }
  // Reads exactly count bytes or throws EStreamError.
  void ReadExact(void* buffer, std::size_t count);
};

class TMemoryStream final : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}
  TMemoryStream(const void* bytes, std::size_t count);

  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  void SetSize(std::int64_t size) override;

  void Reserve(std::size_t capacity) { data_.reserve(capacity); }
  void Clear() {
    data_.clear();
    position_ = 0;
  }
  std::uint8_t* Memory() { return data_.data(); }
  const std::uint8_t* Memory() const { return data_.data(); }
  std::vector<std::uint8_t>& Bytes() { return data_; }
  const std::vector<std::uint8_t>& Bytes() const { return data_; }
  // Appends the remaining bytes of source (from its position to its end).
  void CopyFrom(TStream& source);

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t position_ = 0;
};

// Little-endian helpers for the binary formats.
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t GetU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(GetU32(p)) | (static_cast<std::uint64_t>(GetU32(p + 4)) << 32);
}

void WriteU16(TStream& s, std::uint16_t v);
void WriteU32(TStream& s, std::uint32_t v);
void WriteU64(TStream& s, std::uint64_t v);
