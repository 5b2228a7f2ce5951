// A small writer of BMP files for the decoder's tests, the picture manager's tests and the fuzz
// seeds. It writes exactly what it is told, wrong fields included, so that the tests can build
// damaged files as easily as good ones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "forms/Canvas.h"

namespace testbmp {

using Bytes = std::vector<std::uint8_t>;

struct TBmpFields {
  std::uint32_t headerSize = 40;  // 12 (core), 40, 52, 56, 108, 124
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows top-down
  std::uint16_t planes = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB; 3 bytes each after a core header
  std::vector<std::uint32_t> masks;    // red, green, blue: inside headers of 52+ bytes, else after the header
  Bytes pixels;                        // the pixel data as stored
  std::optional<std::uint32_t> offset; // pixel data offset; default: right after the palette
};

inline void Put(Bytes& b, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline Bytes WriteBmp(const TBmpFields& f) {
  Bytes header;
  Put(header, f.headerSize, 4);
  if (f.headerSize == 12) {
    Put(header, static_cast<std::uint32_t>(f.width), 2);
    Put(header, static_cast<std::uint32_t>(f.height), 2);
    Put(header, f.planes, 2);
    Put(header, f.bits, 2);
  } else {
    Put(header, static_cast<std::uint32_t>(f.width), 4);
    Put(header, static_cast<std::uint32_t>(f.height), 4);
    Put(header, f.planes, 2);
    Put(header, f.bits, 2);
    Put(header, f.compression, 4);
    Put(header, static_cast<std::uint32_t>(f.pixels.size()), 4);
    Put(header, 2835, 4);
    Put(header, 2835, 4);
    Put(header, f.colorsUsed, 4);
    Put(header, 0, 4);
  }
  const bool masksInside = f.headerSize > 40;
  if (masksInside) {
    for (std::uint32_t m : f.masks) Put(header, m, 4);
  }
  header.resize(f.headerSize, 0);
  if (!masksInside) {
    for (std::uint32_t m : f.masks) Put(header, m, 4);
  }
  for (std::uint32_t c : f.palette) Put(header, c, f.headerSize == 12 ? 3 : 4);

  const std::uint32_t offset = f.offset.value_or(static_cast<std::uint32_t>(14 + header.size()));
  Bytes file{'B', 'M'};
  Put(file, static_cast<std::uint32_t>(14 + header.size() + f.pixels.size()), 4);
  Put(file, 0, 4);
  Put(file, offset, 4);
  file.insert(file.end(), header.begin(), header.end());
  file.resize(std::max<std::size_t>(file.size(), offset), 0);
  file.insert(file.end(), f.pixels.begin(), f.pixels.end());
  return file;
}

// Packs rows of values (in file order) at the given bits per pixel: indices high bits first for
// 1 and 4 bits, little-endian words for 16 and 32, blue-green-red for 24; each row padded to a
// multiple of 4 bytes.
inline Bytes PackRows(int bits, const std::vector<std::vector<std::uint32_t>>& rows) {
  Bytes out;
  for (const auto& row : rows) {
    Bytes r;
    if (bits < 8) {
      r.assign((row.size() * bits + 7) / 8, 0);
      for (std::size_t x = 0; x < row.size(); ++x) {
        const std::size_t bit = x * bits;
        r[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - bits - bit % 8));
      }
    } else {
      for (std::uint32_t v : row) Put(r, v, bits / 8);
    }
    r.resize((r.size() + 3) / 4 * 4, 0);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// A 24-bit file of the picture, bottom row first, as paint programs save them.
inline Bytes WriteBmp24(const TBitmap32& picture) {
  std::vector<std::vector<std::uint32_t>> rows;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    rows.emplace_back(picture.Row(y), picture.Row(y) + picture.Width());
  }
  TBmpFields f;
  f.width = picture.Width();
  f.height = picture.Height();
  f.pixels = PackRows(24, rows);
  return WriteBmp(f);
}

}  // namespace testbmp
