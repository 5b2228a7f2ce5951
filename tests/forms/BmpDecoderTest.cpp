// The BMP reader: every depth, compression, header and row order it knows, pixel by pixel, and
// the damaged files it must refuse without reading or writing outside its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "forms/BmpDecoder.h"
#include "tests/BmpWriter.h"

namespace {

using testbmp::Bytes;
using testbmp::PackRows;
using testbmp::TBmpFields;
using testbmp::WriteBmp;
using Rows = std::vector<std::vector<std::uint32_t>>;

// Colours are 0xRRGGBB with no alpha byte, which is how the decoder's output pixels are compared;
// a 32-bit source such as 0xAA123456 is expected back as 0x123456.
constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x000000, Y = 0xFFFF00,
                        M = 0xFF00FF;

// Only size, depth and pixel bytes are set here; every other header field keeps the TBmpFields
// default unless a case's lambda overrides it.
TBmpFields Fields(std::int32_t width, std::int32_t height, std::uint16_t bits, Bytes pixels) {
  TBmpFields f;
  f.width = width;
  f.height = height;
  f.bits = bits;
  f.pixels = std::move(pixels);
  return f;
}

Bytes File(TBmpFields f) { return WriteBmp(f); }

template <class Change>
Bytes File(TBmpFields f, Change change) {
  change(f);
  return WriteBmp(f);
}

struct TGoodCase {
  const char* name;
  Bytes file;
  Rows expected;  // top row first
};

// Positive heights are bottom-up, so the first packed row is the bottom one and the expected rows
// appear reversed: "24 bits, rows padded" packs {R, G, B} first and expects it as the second,
// lowest row.
std::vector<TGoodCase> GoodCases() {
  return {
      {"1 bit, bottom-up", File(Fields(3, 2, 1, PackRows(1, {{1, 0, 1}, {0, 0, 1}})), [](auto& f) { f.palette = {R, B}; }),
       {{R, R, B}, {B, R, B}}},
      {"4 bits, top-down, short palette", File(Fields(3, -2, 4, PackRows(4, {{0, 1, 2}, {5, 15, 1}})), [](auto& f) {
         // Indices 5 and 15 lie past the three colours and decode as black, giving the top-down
         // second row {K, K, G}.
         f.palette = {R, G, B};
         f.colorsUsed = 3;
       }),
       {{R, G, B}, {K, K, G}}},
      // No colours-used count: the pixel offset leaves room for three colours only.
      {"8 bits, palette size from the offset", File(Fields(3, 2, 8, PackRows(8, {{0, 1, 2}, {2, 3, 0}})), [](auto& f) { f.palette = {R, G, B}; }),
       {{B, K, R}, {R, G, B}}},
      {"16 bits 5-5-5", File(Fields(4, 1, 16, PackRows(16, {{0x7C00, 0x03E0, 0x0010, 0x8000}}))), {{R, G, 0x000084, K}}},
      {"16 bits 5-6-5 masks", File(Fields(3, 1, 16, PackRows(16, {{0xF800, 0x07E0, 0x0020}})), [](auto& f) {
         // Fields are scaled to 8 bits with rounding: green 0x0020 is 1 of 63, and 1 * 255 / 63 =
         // 4.05 gives 0x04. In the 5-5-5 case above, blue 0x0010 is 16 of 31, and 131.6 rounds to
         // 0x84, while the top bit 0x8000 is ignored and decodes as black.
         f.compression = 3;
         f.masks = {0xF800, 0x07E0, 0x001F};
       }),
       {{R, G, 0x000400}}},
      {"16 bits 4-4-4 masks", File(Fields(1, 1, 16, PackRows(16, {{0x08F0}})), [](auto& f) {
         // 0x08F0 splits into red 8, green 15 and blue 0 of 15 each; 8 * 255 / 15 = 136 = 0x88,
         // giving 0x88FF00.
         f.compression = 3;
         f.masks = {0xF00, 0x0F0, 0x00F};
       }),
       {{0x88FF00}}},
      {"24 bits, rows padded", File(Fields(3, 2, 24, PackRows(24, {{R, G, B}, {W, K, Y}}))), {{W, K, Y}, {R, G, B}}},
      {"32 bits, top byte dropped", File(Fields(2, 1, 32, PackRows(32, {{0xAA123456, 0xFF000000}}))), {{0x123456, K}}},
      {"32 bits 10-10-10 masks", File(Fields(1, 1, 32, PackRows(32, {{(0x3FFu << 20) | (0x200u << 10) | 1u}})), [](auto& f) {
         // Red 0x3FF is full (0xFF), green 0x200 is 512 * 255 / 1023 = 127.6 (rounding to 0x80),
         // and blue 1 gives 0.25 (rounding to 0).
         f.compression = 3;
         f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
       }),
       {{0xFF8000}}},
      {"32 bits masks in reverse order", File(Fields(1, 1, 32, PackRows(32, {{0x11223344}})), [](auto& f) {
         // With red in byte 1, green in byte 2 and blue in byte 3, 0x11223344 yields red 0x33,
         // green 0x22 and blue 0x11.
         f.compression = 3;
         f.masks = {0x0000FF00, 0x00FF0000, 0xFF000000};
       }),
       {{0x332211}}},
      {"core header, 1 bit", File(Fields(2, 2, 1, PackRows(1, {{0, 1}, {1, 1}})), [](auto& f) {
         // The 12-byte core header stores its palette as three-byte entries. With rows {0, 1} then
         // {1, 1} bottom-up, the top row is {M, M}.
         f.headerSize = 12;
         f.palette = {G, M};
       }),
       {{M, M}, {G, M}}},
      {"core header, 8 bits, two colours", File(Fields(3, 1, 8, PackRows(8, {{1, 2, 0}})), [](auto& f) {
         // Index 2 has no palette entry and decodes as black.
         f.headerSize = 12;
         f.palette = {G, M};
       }),
       {{M, K, G}}},
      {"core header, 24 bits", File(Fields(1, 1, 24, PackRows(24, {{Y}})), [](auto& f) { f.headerSize = 12; }), {{Y}}},
      {"52-byte header, 32-bit masks", File(Fields(1, 1, 32, PackRows(32, {{0x00000F0F}})), [](auto& f) {
         // These masks are the reverse of the usual layout, so 0x00000F0F gives red 0x0F, green
         // 0x0F and blue 0, that is 0x0F0F00.
         f.headerSize = 52;
         f.compression = 3;
         f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
       }),
       {{0x0F0F00}}},
      {"V4 header, masks inside", File(Fields(2, 1, 16, PackRows(16, {{0xF800, 0x001F}})), [](auto& f) {
         // The 108-byte header holds the masks itself, so no separate mask block precedes the
         // palette.
         f.headerSize = 108;
         f.compression = 3;
         f.masks = {0xF800, 0x07E0, 0x001F};
       }),
       {{R, B}}},
      // Without BI_BITFIELDS the masks of the header do not apply.
      {"V5 header, plain 32 bits", File(Fields(1, -1, 32, PackRows(32, {{0x00102030}})), [](auto& f) {
         // If these masks were applied, the result would be 0x302010; the expected 0x102030 shows
         // the plain byte order is used.
         f.headerSize = 124;
         f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
       }),
       {{0x102030}}},
      {"24 bits, last row without padding", File(Fields(1, 2, 24, {0x03, 0x02, 0x01, 0, 0x06, 0x05, 0x04})), {{0x040506}, {0x010203}}},
      {"pixel data after a gap", File(Fields(1, 1, 24, PackRows(24, {{M}})), [](auto& f) { f.offset = 14 + 40 + 10; }), {{M}}},
      // Bottom row: 3 x G, end of line. Middle: absolute R G B (padded), 1 x W, end of line.
      // Top: delta 2 right, a run of 3 R cut at the edge, end of bitmap.
      {"RLE8", File(Fields(4, 3, 8, {3, 1, 0, 0, 0, 3, 0, 1, 2, 0, 1, 3, 0, 0, 0, 2, 2, 0, 3, 0, 0, 1}), [](auto& f) {
         // Pixels that no code reaches stay black: the fourth column of the bottom row and the
         // first two columns of the top row. The run of three R after the delta fills only columns
         // 2 and 3.
         f.compression = 1;
         f.palette = {R, G, B, W};
         f.colorsUsed = 4;
       }),
       {{K, K, R, R}, {R, G, B, W}, {G, G, G, K}}},
      {"RLE8 delta upwards", File(Fields(2, 3, 8, {0, 2, 1, 2, 1, 1, 0, 1}), [](auto& f) {
         // Codes 0, 2, 1, 2 move one column right and two rows up, from the bottom row to the top;
         // then 1, 1 paints a single G and 0, 1 ends the bitmap.
         f.compression = 1;
         f.palette = {R, G};
       }),
       {{K, G}, {K, K}, {K, K}}},
      // Bottom: 5 nibbles of 0x01 alternating. Top: absolute 1 2 0 F 2 (three bytes and a pad);
      // colour 15 lies beyond the palette.
      {"RLE4", File(Fields(5, 2, 4, {5, 0x01, 0, 0, 0, 5, 0x12, 0x0F, 0x20, 0, 0, 1}), [](auto& f) {
         // A run alternates the two nibbles of its byte, high nibble first, so 0x01 over five
         // pixels gives 0, 1, 0, 1, 0 (R G R G R). The trailing 0 after the three absolute bytes
         // pads the run to an even length.
         f.compression = 2;
         f.palette = {R, G, B};
         f.colorsUsed = 3;
       }),
       {{G, B, R, K, B}, {R, G, R, G, R}}},
  };
}

// All cases run in one test, and SCOPED_TRACE names the failing one; an ASSERT failure ends the
// loop at that case.
TEST(BmpDecoderTest, DecodesEveryKnownFormPixelByPixel) {
  for (const TGoodCase& c : GoodCases()) {
    SCOPED_TRACE(c.name);
    TBitmap32 out;
    // Seeding the error with text proves that a successful decode clears it, not merely leaves it
    // untouched.
    std::string error = "stale";
    ASSERT_TRUE(DecodeBmp(c.file.data(), c.file.size(), out, error)) << error;
    EXPECT_EQ(error, "");
    ASSERT_EQ(out.Height(), static_cast<int>(c.expected.size()));
    ASSERT_EQ(out.Width(), static_cast<int>(c.expected[0].size()));
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x) EXPECT_EQ(out.Pixel(x, y), c.expected[y][x]) << "at " << x << "," << y;
  }
}

struct TBadCase {
  const char* name;
  Bytes file;
  const char* reason;  // part of the error text
};

// Here Cut is only used to shorten a file, keeping its first size bytes.
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

Bytes WithOffset(Bytes b, std::uint32_t offset) {
  // Bytes 10 to 13 of the 14-byte file header hold the little-endian pixel-data offset, so this
  // writes an offset that the writer itself would never produce.
  for (int i = 0; i < 4; ++i) b[10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
  return b;
}

// The codes become the raw pixel bytes of an RLE8 file with a two-colour palette, so each case
// controls every code byte.
Bytes Rle8(std::int32_t width, std::int32_t height, Bytes codes) {
  return File(Fields(width, height, 8, std::move(codes)), [](auto& f) {
    f.compression = 1;
    f.palette = {R, G};
  });
}

// In the RLE cases, {0, 2, 5, 0} on a width of 4 moves five columns right from column 0. On a
// height of 1, the first end of line in {0, 0, 0, 0} already leaves the only row, so the second
// one runs past the image.
std::vector<TBadCase> BadCases() {
  // Each 9-byte row of three 24-bit pixels is padded to 12 bytes, so the pixel data is 24 bytes
  // long; cutting 4 bytes leaves the second row short.
  const TBmpFields small = Fields(3, 2, 24, PackRows(24, {{R, G, B}, {W, K, Y}}));
  const Bytes good = File(small);
  Bytes notBm = good;
  // Changing the second byte breaks the two-byte "BM" signature.
  notBm[1] = 'A';
  // Each reason is searched for as a substring of the error text, so it may be just a fragment of
  // the message.
  return {
      {"empty", {}, "not a BMP file"},
      {"wrong signature", notBm, "not a BMP file"},
      {"file header only", Cut(good, 14), "not a BMP file"},
      {"truncated info header", Cut(good, 30), "header truncated"},
      {"unknown header size", File(small, [](auto& f) { f.headerSize = 20; }), "unsupported header size 20"},
      {"zero planes", File(small, [](auto& f) { f.planes = 0; }), "planes must be 1"},
      {"zero width", File(small, [](auto& f) { f.width = 0; }), "empty picture"},
      {"negative width", File(small, [](auto& f) { f.width = -3; }), "empty picture"},
      {"zero height", File(small, [](auto& f) { f.height = 0; }), "empty picture"},
      {"too wide", File(small, [](auto& f) { f.width = 40000; }), "too large"},
      {"too many pixels", File(small, [](auto& f) { f.width = f.height = 8192; }), "too large"},
      {"most negative height", File(small, [](auto& f) { f.height = INT32_MIN; }), "too large"},
      {"2 bits per pixel", File(small, [](auto& f) { f.bits = 2; }), "unsupported 2 bits per pixel"},
      {"core header, 32 bits", File(small, [](auto& f) {
         // The 32-bit depth that the 40-byte header accepts is refused with the 12-byte core
         // header.
         f.headerSize = 12;
         f.bits = 32;
       }),
       "unsupported 32 bits per pixel"},
      {"JPEG inside", File(small, [](auto& f) { f.compression = 4; }), "unsupported compression 4"},
      {"bit fields at 24 bits", File(small, [](auto& f) {
         // Bit fields are accepted only at 16 and 32 bits in the good cases, so here they are
         // refused at 24 bits.
         f.compression = 3;
         f.masks = {R, G, B};
       }),
       "compression 3 with 24 bits"},
      {"RLE8 at 4 bits", File(small, [](auto& f) {
         // RLE8 is compression 1 and RLE4 is compression 2; each must match its depth.
         f.compression = 1;
         f.bits = 4;
       }),
       "compression 1 with 4 bits"},
      {"RLE top-down", Rle8(2, -2, {0, 1}), "top-down"},
      {"mask with a gap", File(Fields(1, 1, 16, {0, 0, 0, 0}), [](auto& f) {
         // 0xF0F has clear bits between its set bits.
         f.compression = 3;
         f.masks = {0xF0F, 0x0F0, 0};
       }),
       "not contiguous"},
      {"masks cut off", Cut(File(Fields(1, 1, 16, {}), [](auto& f) { f.compression = 3; }), 14 + 40 + 8), "bit masks truncated"},
      // The offset leaves room for 256 colours; the file ends after four.
      {"palette cut off", Cut(File(Fields(1, 1, 8, {0, 0, 0, 0}), [](auto& f) {
                                // An offset of 14 + 40 + 1024 implies 256 four-byte palette
                                // entries, but the cut leaves exactly 16 bytes, four entries.
                                f.palette = {R, G, B, W};
                                f.offset = 14 + 40 + 1024;
                              }),
                              14 + 40 + 16),
       "palette truncated"},
      {"pixel offset inside the header", File(small, [](auto& f) { f.offset = 20; }), "inside the header"},
      {"pixel data cut off", Cut(good, good.size() - 4), "pixel data truncated"},
      {"pixel offset past the end", WithOffset(good, 0xFFFFFFF0), "pixel data truncated"},
      {"RLE without end of bitmap", Rle8(4, 2, {3, 1, 0, 0}), "ends before the end-of-bitmap"},
      {"RLE delta cut off", Rle8(4, 2, {0, 2, 1}), "ends before the end-of-bitmap"},
      {"RLE delta past the right edge", Rle8(4, 2, {0, 2, 5, 0, 0, 1}), "delta leaves the image"},
      {"RLE delta past the top", Rle8(4, 2, {0, 2, 0, 3, 0, 1}), "delta leaves the image"},
      {"RLE lines past the top", Rle8(4, 1, {0, 0, 0, 0, 0, 1}), "runs past the image"},
      {"RLE run above the top", Rle8(4, 1, {0, 0, 1, 1, 0, 1}), "runs past the image"},
      {"RLE absolute run above the top", Rle8(4, 1, {0, 0, 0, 3, 1, 1, 1, 0, 0, 1}), "runs past the image"},
      {"RLE absolute run cut off", Rle8(8, 1, {0, 8, 1, 1}), "absolute run truncated"},
      {"RLE4 absolute run cut off", File(Fields(8, 1, 4, {0, 7, 0x11, 0x11, 0x11}), [](auto& f) {
         // Seven nibbles need four bytes, but only three follow the count.
         f.compression = 2;
         f.palette = {R, G};
       }),
       "absolute run truncated"},
      {"RLE absolute run without its pad", Rle8(8, 1, {0, 3, 1, 1, 1}), "ends before the end-of-bitmap"},
  };
}

// The target starts as a 1x1 bitmap with a marker colour, so an unchanged pixel after a failure
// shows that nothing was written to it.
TEST(BmpDecoderTest, RefusesDamagedFilesAndLeavesTheTargetAlone) {
  for (const TBadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    TBitmap32 out(1, 1, 0x123456);
    std::string error;
    // An empty vector's data() may be null: the decoder takes that too.
    EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), out, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    ASSERT_EQ(out.Width(), 1);
    EXPECT_EQ(out.Pixel(0, 0), 0x123456u);
  }
}

// Keeping a part: every form gives the top left pixels it gives whole, and its whole size; every
// damaged file is refused all the same, whatever part is asked for.
TEST(BmpDecoderTest, APartIsTheWholePicturesTopLeftAndDamagedFilesAreStillRefused) {
  // {0, 0} asks for no pixels but must still succeed and report the full size; {1000, 1000} is
  // larger than every picture, so the output is clamped to the whole picture.
  const struct {
    int width, height;
  } kParts[] = {{1, 1}, {2, 3}, {3, 1}, {0, 0}, {1000, 1000}};
  for (const TGoodCase& c : GoodCases()) {
    SCOPED_TRACE(c.name);
    const int height = static_cast<int>(c.expected.size()), width = static_cast<int>(c.expected[0].size());
    for (const auto& part : kParts) {
      SCOPED_TRACE(std::to_string(part.width) + " x " + std::to_string(part.height));
      TBitmap32 out;
      TBmpSize full;
      std::string error = "stale";
      ASSERT_TRUE(DecodeBmpPart(c.file.data(), c.file.size(), part.width, part.height, out, full, error)) << error;
      EXPECT_EQ(error, "");
      EXPECT_EQ(full.width, width);
      EXPECT_EQ(full.height, height);
      // The output is the requested part clipped to the picture: a 2 x 3 part of a 3 x 1 picture
      // gives 2 x 1.
      ASSERT_EQ(out.Width(), std::min(width, part.width));
      ASSERT_EQ(out.Height(), std::min(height, part.height));
      for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) EXPECT_EQ(out.Pixel(x, y), c.expected[y][x]) << "at " << x << "," << y;
    }
  }
  // Only a 1 x 1 part is tried for the damaged files; the refusal and its reason must match those
  // of the whole-picture decode.
  for (const TBadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    TBitmap32 out(1, 1, 0x123456);
    TBmpSize full;
    std::string error;
    EXPECT_FALSE(DecodeBmpPart(c.file.data(), c.file.size(), 1, 1, out, full, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(out.Pixel(0, 0), 0x123456u);
  }
}

}  // namespace
