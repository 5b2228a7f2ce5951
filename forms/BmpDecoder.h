// Our own reader of Windows BMP files, so that pictures come out the same on every system and
// under Wine, and so that a damaged picture in the settings can never take the program down.
//
// File layout (all fields little-endian):
//
//   offset 0   "BM", file size (u32, not trusted), 4 reserved bytes, pixel data offset (u32)
//   offset 14  info header, its first u32 is its own size:
//                12   core header: u16 width, u16 height, u16 planes, u16 bits per pixel
//                40   info header: s32 width, s32 height (negative: rows top-down), u16 planes,
//                     u16 bits per pixel, u32 compression, u32 image size, 2 x s32 resolution,
//                     u32 colours used, u32 important colours
//                52, 56, 108, 124  the same, then the red, green, blue (and alpha) masks, then
//                     colour space data that is not needed here
//   then       for BI_BITFIELDS with the 40-byte header: three u32 masks (red, green, blue)
//   then       the palette for 1, 4 and 8 bits per pixel: 4 bytes per colour (B, G, R, 0), or 3
//              bytes (B, G, R) after a core header
//   at offset  the pixel rows, bottom row first unless the height is negative; each row padded
//              to a multiple of 4 bytes; or the RLE8/RLE4 code stream
//
// What is read: 1, 4, 8, 16, 24 and 32 bits per pixel uncompressed (BI_RGB 0); BI_BITFIELDS (3)
// at 16 and 32 bits with any contiguous masks, each channel scaled to 8 bits with rounding; BI_RLE8
// (1) at 8 and BI_RLE4 (2) at 4 bits, bottom-up only, as the format allows. 16 bits uncompressed
// is 5-5-5. Alpha is dropped: every result pixel is 0x00RRGGBB.
//
// Palettes: the colours used field (when not 0) gives the number of colours, never more than the
// bits allow; a core header has all 2^bits colours unless the pixel offset leaves room for fewer.
// A pixel whose index lies beyond the palette is black.
//
// RLE streams: the codes may not write below the last row nor move past the right or bottom edge
// with a delta; a run that goes past the right edge is cut there (its remaining pixels are
// dropped, as odd-width RLE4 encoders pad with one); pixels the codes skip are black. The stream
// must end with the end-of-bitmap code before the data ends.
//
// Bounds: width and height from 1 to 32767, at most kBmpMaxPixels pixels (64 MiB of 32-bit
// pixels; the page pictures are 490 pixels wide). Every size is checked against the input before
// anything is read, in 64-bit arithmetic; uncompressed pixel data must be present in full (only
// the padding of the last row may be missing). A refused file gives a reason text in English
// naming the field, such as "not a BMP file" or "unsupported compression 4".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "forms/Canvas.h"

constexpr std::int64_t kBmpMaxPixels = 16 * 1024 * 1024;
constexpr std::int32_t kBmpMaxSide = 32767;

// Decodes the BMP file in data[0..size). On success out holds the picture (as wide and as high as
// the file says, rows top-down) and error is empty. On failure the result is false, out is left
// as it was and error says why.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, TBitmap32& out, std::string& error);

struct TBmpSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// DecodeBmp keeping only the picture's top left keepWidth x keepHeight pixels (all of a smaller
// picture) in out, and its whole size in full: what a box shows of a large picture, without the
// memory of the rest. The file is checked as by DecodeBmp: the same files are read or refused, and
// the kept pixels are those DecodeBmp gives there.
bool DecodeBmpPart(const std::uint8_t* data, std::size_t size, std::int32_t keepWidth, std::int32_t keepHeight,
                   TBitmap32& out, TBmpSize& full, std::string& error);
