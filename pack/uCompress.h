// Byte-pair compression of whole in-memory streams (the 1994 byte pair encoding scheme with this
// kit's framing: 8192-byte blocks, an 8192-slot pair hash, a 12-byte stream header). Used for pack
// payloads and, always, for the hash index stream. See pack/PackFormat.h for the stream layout.
//
// Ownership: both routines take the input stream and release it; the stream they return belongs
// to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Stream.h"

// The pieces of a compressed stream, for writers that compress a stream in parts (several at the
// same time, or a window at a time): the header, then the blocks of consecutive runs of the
// input. A run that starts where a block starts and ends where one ends gives exactly the bytes
// that the whole stream's compression gives for it, so the parts joined in order are the stream.

// Where the block that starts at from ends: after 8192 bytes, after the byte that brings the block
// to 200 distinct byte values, or at size, whichever comes first. Blocks depend on nothing but the
// input from their start, so a scan from the stream's start finds every block's bounds.
std::size_t BlockEnd(const std::uint8_t* data, std::size_t size, std::size_t from);

// The 12-byte stream header.
void AppendStreamHeader(std::uint32_t expandedSize, std::vector<std::uint8_t>& out);

// One compressor's working storage, for one thread at a time; reused across calls.
class TBlockCompressor {
 public:
  TBlockCompressor();
  ~TBlockCompressor();
  TBlockCompressor(const TBlockCompressor&) = delete;
  TBlockCompressor& operator=(const TBlockCompressor&) = delete;
  // Appends the blocks of data[0, size), taken as a stream's blocks from a block start, at least
  // one (an empty run gives one empty block, as an empty stream has).
  void CompressBlocks(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Compresses the whole input (from position 0, whatever its position) into a new stream
// positioned at 0. Never fails.
std::unique_ptr<TMemoryStream> CompressBlock(std::unique_ptr<TMemoryStream> input);

// Expands a compressed stream (current or older form) into a new stream positioned at 0, or
// returns null when the input is refused:
//   - fewer than 4 bytes, or a magic without the rest of the 12-byte header;
//   - an uncompressed size above 512 MiB, or above LargestExpandedSize of the input's size;
//   - a pair table, data count or packed bytes that run past the end of the input;
//   - a pair table whose group runs past code 255;
//   - a pair code nested more than 256 levels deep (the bound of the expansion stack; this also
//     catches codes that refer to themselves);
//   - a block that would write more than 8192 bytes (no compressor's block holds more);
//   - blocks that would produce more, or fewer, bytes than the uncompressed size.
// The output grows as it is written, never to a declared size before the bytes exist.
std::unique_ptr<TMemoryStream> ExpandBlock(std::unique_ptr<TMemoryStream> input);
// The same for a stream whose expanded size is known from elsewhere (a pack entry's payload size):
// refused as well, before anything is expanded, when the stream declares another size.
std::unique_ptr<TMemoryStream> ExpandBlock(std::unique_ptr<TMemoryStream> input, std::uint32_t expectedSize);

// A compressed stream expanded a block at a time, for readers that hold neither the whole stream
// nor its expansion (a pack entry read as a stream): the caller hands the stream's bytes in as it
// reads them and takes each block's bytes out as soon as they are expanded. It holds at most one
// block's input beyond what was handed in, and one block's output. It accepts and refuses exactly
// the streams ExpandBlock does, with the same bounds, and gives the same bytes.
class TStreamExpander {
 public:
  enum class Step {
    Block,      // Data() and Size() hold the next block's bytes, until the next call
    NeedInput,  // Put more of the stream
    End,        // the whole stream is in and expanded to exactly its declared size
    Refused,    // as ExpandBlock refuses it; every later call says so again
  };
  // The most bytes one block of a stream can take: a pair table (at most 257 group bytes and 256
  // entries of 2 bytes), a 4-byte data count and 8192 packed bytes (each writes at least one
  // byte, and a block writes at most 8192). A block that does not expand from this much is refused.
  static constexpr std::size_t kLargestBlockInput = 257 + 2 * 256 + 4 + 8192;

  // streamSize: the bytes the whole stream has, known before they are read (a pack entry's stored
  // size), which bounds the declared size as ExpandBlock bounds it. expectedSize, when given, is
  // the size the stream must declare (a pack entry's payload size); another is refused before
  // anything is expanded.
  explicit TStreamExpander(std::uint64_t streamSize, const std::uint32_t* expectedSize = nullptr);
  ~TStreamExpander();
  TStreamExpander(const TStreamExpander&) = delete;
  TStreamExpander& operator=(const TStreamExpander&) = delete;

  // Hands in the next n bytes of the stream (std::logic_error past streamSize).
  void Put(const std::uint8_t* data, std::size_t n);
  // The same without a copy: room for the next n bytes, which the caller fills (a file read
  // straight into it) and hands in with Commit; a Space never committed is dropped by Next.
  std::uint8_t* Space(std::size_t n);
  void Commit(std::size_t n);
  Step Next();
  const std::uint8_t* Data() const;
  std::size_t Size() const;
  // How many bytes of the stream it has been handed so far.
  std::uint64_t Received() const { return received_; }
  // The bytes it holds now: input not yet expanded and the output buffer.
  std::size_t HeldBytes() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::uint64_t streamSize_;
  std::uint64_t received_ = 0;
};

// The one routine callers use: expand false compresses, true expands. The caller's old stream is
// gone afterwards.
std::unique_ptr<TMemoryStream> CompressStream(std::unique_ptr<TMemoryStream> stream, bool expand);

// The same on plain bytes.
std::vector<std::uint8_t> CompressBytes(const std::uint8_t* data, std::size_t size);
bool ExpandBytes(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
// The size a compressed stream declares for its expanded form; false when its header is cut short.
bool DeclaredExpandedSize(const std::uint8_t* data, std::size_t size, std::uint32_t& expanded);
// The most bytes a compressed stream of streamSize bytes can expand to: streamSize times
// kLargestExpansionRatio (pack/PackFormat.h), and never above the 512 MiB limit. A stream declaring
// more is refused; a pack entry whose directory says more is damaged.
std::uint64_t LargestExpandedSize(std::uint64_t streamSize);
