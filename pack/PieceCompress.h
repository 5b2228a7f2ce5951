// Compression of a stream's blocks in pieces, several pieces at the same time. A writer cuts what
// it holds of its streams into pieces at block bounds, has them compressed on a job runner, and
// writes the outputs in order: each stream's header, then its pieces' outputs, which together are
// the bytes the whole stream's compression gives, whatever the runner and the piece sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/Jobs.h"

struct TCompressPiece {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::vector<std::uint8_t> out;  // the compressed blocks, no header
};

// Cuts data[0, size), which starts at a block start of its stream, into pieces of whole blocks of
// at least pieceSize bytes (the last may be shorter) and appends them. streamEnds tells whether
// the stream ends at size; if not, the block that reaches size may go on past it and is left out.
// Returns the bytes the pieces cover: the rest starts the next part of the stream. An empty stream
// gives one empty piece (its one empty block).
std::size_t CutIntoPieces(const std::uint8_t* data, std::size_t size, bool streamEnds, std::size_t pieceSize,
                          std::vector<TCompressPiece>& pieces);

// Compresses every piece into its out, in jobs of consecutive pieces of about jobSize bytes (one
// compressor's working storage per job), on the runner. The other tasks run in the same call, as
// its first jobs (a writer reads its next sources and writes its last outputs meanwhile).
void CompressPieces(std::vector<TCompressPiece>& pieces, std::size_t jobSize, const JobRunner& run,
                    const std::vector<std::function<void()>>& alongside = {});

// Whether a sample of some data (a few KiB) does not shrink by a thirty-second when compressed.
bool SampleLooksIncompressible(const std::uint8_t* sample, std::size_t size);
// Whether data begins with the signature of a format that is compressed already (PNG, JPEG, GIF,
// ZIP, gzip, xz, zstd, 7-Zip, RAR, cabinet).
bool StartsAsCompressedFormat(const std::uint8_t* data, std::size_t size);
// Whether compressing data[0, size) is unlikely to make it smaller. Compressed pictures, archives
// and media give no gain and cost the compressor as much as anything else. True for data that
// starts as a compressed format, at any size; otherwise, from 128 KiB on, when two samples of it
// (its start and its middle) compressed together do not shrink by a thirty-second. Smaller data
// is cheaper to compress whole than to sample: false.
bool LooksIncompressible(const std::uint8_t* data, std::size_t size);
