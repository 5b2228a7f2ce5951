// Compressed streams and packs written by hand, for the tests of the reader's bounds: a few dozen
// bytes that stand for far more than they could honestly hold.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "platform/Platform.h"

namespace crafted {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The 12-byte header of the current form.
inline Bytes Header(std::uint32_t declared) {
  Bytes h(packformat::kCompressedHeaderSize);
  PutU32(h.data(), packformat::kCompressedStreamMagic);
  PutU32(h.data() + 4, packformat::kCompressedFlag16BitCounts);
  PutU32(h.data() + 8, declared);
  return h;
}

// One block in which a single packed byte stands for 2^levels bytes 'a' (1 <= levels <= 126):
// code 255 = ('a', 'a'), 254 = (255, 255), ... down to 256 - levels.
inline Bytes NestedBlock(int levels) {
  const int first = 256 - levels;
  Bytes b = {0xFF, 128};  // codes 0..127 literal, then the entry of 128 (literal)
  if (first > 129) b.push_back(static_cast<std::uint8_t>(127 + (first - 129)));  // skip to first
  else b.push_back(0);  // first == 129 follows directly, as a group of one
  auto pair = [&](int c) {
    const std::uint8_t part = c == 255 ? 'a' : static_cast<std::uint8_t>(c + 1);
    b.push_back(part);
    b.push_back(part);
  };
  pair(first);
  if (first < 255) {
    b.push_back(static_cast<std::uint8_t>(255 - first - 1));  // a group of the rest, up to 255
    for (int c = first + 1; c <= 255; ++c) pair(c);
  }
  b.insert(b.end(), {1, 0, static_cast<std::uint8_t>(first)});
  return b;
}

// One all-literal block of the given bytes (fewer than 200 distinct values).
inline Bytes LiteralBlock(const Bytes& bytes) {
  Bytes b = {0xFE, 0x7F, 0xFE, 0xFF};
  b.push_back(static_cast<std::uint8_t>(bytes.size()));
  b.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
  Append(b, bytes);
  return b;
}

// A stream of one nested block that honestly declares 2^levels bytes.
inline Bytes NestedStream(int levels) {
  Bytes s = Header(std::uint32_t{1} << levels);
  Append(s, NestedBlock(levels));
  return s;
}

// Rewrites the directory records of a written pack (the last 28 bytes of the file being its tail).
inline void EditDirectory(const std::string& path, const std::function<void(int, TFilePackEntry&)>& edit) {
  auto file = Platform().OpenFile(path, FileMode::OpenReadWrite, FileShare::DenyWrite);
  std::uint8_t tail[packformat::kPackTailSize];
  file->Seek(file->Size() - packformat::kPackTailSize);
  file->ReadExact(tail, sizeof tail);
  const int count = static_cast<int>(GetU32(tail + 16));
  std::int64_t pos = static_cast<std::int64_t>(GetU64(tail + 20));
  for (int i = 0; i < count; ++i) {
    std::uint8_t length[2];
    file->Seek(pos);
    file->ReadExact(length, 2);
    const std::int64_t at = pos + 2 + GetU16(length);
    std::uint8_t record[packformat::kEntryRecordSize];
    file->Seek(at);
    file->ReadExact(record, sizeof record);
    TFilePackEntry entry = DecodeEntry(record);
    edit(i, entry);
    EncodeEntry(entry, record);
    file->Seek(at);
    file->Write(record, sizeof record);
    pos = at + packformat::kEntryRecordSize;
  }
}

// Writes a pack of the entries "bomb00", "bomb01", ... (stored as they are), then marks each
// compressed with a directory payload of payloadSize; the checksums stay right.
inline void WriteBombPack(const std::string& path, const std::vector<Bytes>& contents, std::uint32_t payloadSize) {
  {
    TFilePack writer(path, PackOpen::Write, 0, 0);
    for (std::size_t i = 0; i < contents.size(); ++i) {
      TMemoryStream source(contents[i].data(), contents[i].size());
      writer.Add("bomb" + std::to_string(100 + i).substr(1), source, false, false);
    }
    writer.Save();
  }
  EditDirectory(path, [&](int, TFilePackEntry& entry) {
    entry.compressed = 1;
    entry.payloadSize = payloadSize;
  });
}

}  // namespace crafted
