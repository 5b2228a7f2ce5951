#include "pack/PieceCompress.h"

#include <cstring>

#include "pack/uCompress.h"

std::size_t CutIntoPieces(const std::uint8_t* data, std::size_t size, bool streamEnds, std::size_t pieceSize,
                          std::vector<TCompressPiece>& pieces) {
  if (size == 0) {
    if (streamEnds) pieces.push_back({data, 0, {}});
    return 0;
  }
  if (streamEnds && size < pieceSize) {  // one piece whatever its blocks: no need to find them
    pieces.push_back({data, size, {}});
    return size;
  }
  std::size_t start = 0, p = 0;
  while (p < size) {
    const std::size_t end = BlockEnd(data, size, p);
    if (end == size && !streamEnds) break;
    p = end;
    if (p - start >= pieceSize) {
      pieces.push_back({data + start, p - start, {}});
      start = p;
    }
  }
  if (p > start) pieces.push_back({data + start, p - start, {}});
  return p;
}

void CompressPieces(std::vector<TCompressPiece>& pieces, std::size_t jobSize, const JobRunner& run,
                    const std::vector<std::function<void()>>& alongside) {
  std::vector<std::size_t> jobStart;  // job j compresses pieces jobStart[j] .. jobStart[j + 1] - 1
  std::size_t bytes = jobSize;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (bytes >= jobSize) {
      jobStart.push_back(i);
      bytes = 0;
    }
    bytes += pieces[i].size + 64;  // an empty or tiny piece still costs its block's table
  }
  jobStart.push_back(pieces.size());
  const int others = static_cast<int>(alongside.size());
  const int jobs = static_cast<int>(jobStart.size()) - 1 + others;
  if (jobs == 0) return;
  run(jobs, [&](int j) {
    if (j < others) {
      alongside[static_cast<std::size_t>(j)]();
      return;
    }
    j -= others;
    TBlockCompressor compressor;
    for (std::size_t i = jobStart[static_cast<std::size_t>(j)]; i < jobStart[static_cast<std::size_t>(j) + 1]; ++i) {
      TCompressPiece& piece = pieces[i];
      piece.out.clear();
      piece.out.reserve(piece.size + piece.size / 8 + 512);
      compressor.CompressBlocks(piece.data, piece.size, piece.out);
    }
  });
}

bool SampleLooksIncompressible(const std::uint8_t* sample, std::size_t size) {
  std::vector<std::uint8_t> out;
  out.reserve(size + size / 8 + 512);
  TBlockCompressor().CompressBlocks(sample, size, out);
  return out.size() >= size - size / 32;
}

bool StartsAsCompressedFormat(const std::uint8_t* data, std::size_t size) {
  // Formats whose bytes are compressed already, by their signatures.
  static const struct {
    const char* bytes;
    std::size_t size;
  } kSignatures[] = {
      {"\x89PNG\r\n\x1a\n", 8},               // PNG
      {"\xff\xd8\xff", 3},                      // JPEG
      {"GIF87a", 6},                             // GIF
      {"GIF89a", 6},
      {"PK\x03\x04", 4},                        // ZIP, and what is built on it
      {"\x1f\x8b\x08", 3},                      // gzip
      {"\xfd" "7zXZ\x00", 6},                    // xz
      {"\x28\xb5\x2f\xfd", 4},                  // zstd
      {"7z\xbc\xaf\x27\x1c", 6},                 // 7-Zip
      {"Rar!\x1a\x07", 6},                       // RAR
      {"MSCF\x00\x00\x00\x00", 8},               // cabinet
  };
  for (const auto& signature : kSignatures) {
    if (size >= signature.size && std::memcmp(data, signature.bytes, signature.size) == 0) return true;
  }
  return false;
}

bool LooksIncompressible(const std::uint8_t* data, std::size_t size) {
  if (StartsAsCompressedFormat(data, size)) return true;
  constexpr std::size_t kSample = 8u << 10;
  // Below this the samples would cost a good part of compressing the entry itself: a smaller entry
  // is compressed, and kept so only if it shrank.
  constexpr std::size_t kSmallest = 128u << 10;
  if (size < kSmallest) return false;
  std::vector<std::uint8_t> sample(data, data + kSample);
  const std::uint8_t* middle = data + (size / 2 & ~std::size_t{7});
  sample.insert(sample.end(), middle, middle + kSample);
  return SampleLooksIncompressible(sample.data(), sample.size());
}
