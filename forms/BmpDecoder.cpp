/*
 * Decodes a BMP file held in memory into a top-down 0x00RRGGBB bitmap, refusing damaged input with
 * a reason instead of reading past it. Each call builds a TReader over the bytes and the size to
 * keep. Decode has ReadHeader check the format and read the masks and palette into a THeader, then
 * passes it to ReadRle or ReadRows. A failed check calls Refuse, which stores the reason and
 * returns false up the chain until Fail copies it into the caller's error. DecodeBmpPart also
 * keeps only a top left part and reports the full size.
 */
#include "forms/BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "common/Stream.h"

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

// One colour channel of a bit mask: where it starts and how many bits it has (0: always 0).
struct TChannel {
  int shift = 0;
  int bits = 0;
};

// Gives the channel's lowest bit and its width, and fails when the set bits have a gap. Example:
// 0x03E0 has five trailing zeros, leaving 0x1F, and 0x1F & 0x20 is 0, so shift is 5 and bits is 5.
// For 0x0505 the shifted value is 0x505, and 0x505 & 0x506 is 0x504, so it is refused.
bool ChannelOf(std::uint32_t mask, TChannel& channel) {
  channel = {};
  if (mask == 0) return true;
  channel.shift = std::countr_zero(mask);
  const std::uint32_t m = mask >> channel.shift;
  if ((m & (m + 1)) != 0) return false;  // a gap between set bits
  channel.bits = std::popcount(m);
  return true;
}

// Takes a channel's bits out of a pixel and brings them to 0..255: eight or more bits keep their
// top eight, and fewer are stretched with rounding. Example: a 5-bit 16 gives (16 * 255 + 15) / 31
// = 132, and 31 gives 255.
std::uint32_t Scale(std::uint32_t value, const TChannel& c) {
  if (c.bits == 0) return 0;
  std::uint32_t v = value >> c.shift;
  if (c.bits < 32) v &= (1u << c.bits) - 1;
  if (c.bits >= 8) return v >> (c.bits - 8);
  const std::uint32_t max = (1u << c.bits) - 1;
  return (v * 255 + max / 2) / max;
}

struct TMasks {
  TChannel red, green, blue;
  std::uint32_t Pixel(std::uint32_t v) const { return (Scale(v, red) << 16) | (Scale(v, green) << 8) | Scale(v, blue); }
};

// What the headers say, checked.
struct THeader {
  std::int32_t width = 0;
  std::int32_t height = 0;  // rows, positive
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t offset = 0;  // of the pixel data
  TMasks masks;
  std::vector<std::uint32_t> palette;
};

// Reads one input. keepWidth_ and keepHeight_ bound what is stored, and reason_ holds the text of
// the refusal that stopped the decode.
class TReader {
 public:
  TReader(const std::uint8_t* data, std::size_t size, std::int32_t keepWidth, std::int32_t keepHeight)
      : data_(data), size_(size), keepWidth_(keepWidth), keepHeight_(keepHeight) {}

  bool Decode(TBitmap32& out, TBmpSize* full, std::string& error) {
    THeader h;
    if (!ReadHeader(h)) return Fail(error);
    // Only the kept part is stored; the whole file is checked all the same.
    keepWidth_ = std::min(keepWidth_, h.width);
    keepHeight_ = std::min(keepHeight_, h.height);
    TBitmap32 picture;
    const bool ok = (h.compression == kBiRle8 || h.compression == kBiRle4) ? ReadRle(h, picture) : ReadRows(h, picture);
    if (!ok) return Fail(error);
    // out is replaced only here, so a refused file leaves it untouched.
    out = std::move(picture);
    if (full) *full = {h.width, h.height};
    error.clear();
    return true;
  }

 private:
  bool Fail(std::string& error) {
    error = reason_;
    return false;
  }
  bool Refuse(std::string reason) {
    reason_ = std::move(reason);
    return false;
  }
  // True when count bytes at position lie inside the input.
  bool Has(std::uint64_t position, std::uint64_t count) const { return position <= size_ && count <= size_ - position; }

  bool ReadHeader(THeader& h) {
    if (size_ < kFileHeaderSize + 4 || data_[0] != 'B' || data_[1] != 'M') return Refuse("not a BMP file");
    h.offset = GetU32(data_ + 10);
    const std::uint32_t headerSize = GetU32(data_ + kFileHeaderSize);
    switch (headerSize) {
      case kCoreHeaderSize: case kInfoHeaderSize: case 52: case 56: case 108: case 124: break;
      default: return Refuse("unsupported header size " + std::to_string(headerSize));
    }
    if (!Has(kFileHeaderSize, headerSize)) return Refuse("header truncated");
    const std::uint8_t* p = data_ + kFileHeaderSize;
    const bool core = headerSize == kCoreHeaderSize;
    std::int64_t width, height;
    std::uint32_t planes, colorsUsed = 0;
    // A core header has unsigned 16-bit sizes and no compression or colours-used fields, so those
    // stay BI_RGB and 0.
    if (core) {
      width = GetU16(p + 4);
      height = GetU16(p + 6);
      planes = GetU16(p + 8);
      h.bits = GetU16(p + 10);
    } else {
      width = static_cast<std::int32_t>(GetU32(p + 4));
      height = static_cast<std::int32_t>(GetU32(p + 8));
      planes = GetU16(p + 12);
      h.bits = GetU16(p + 14);
      h.compression = GetU32(p + 16);
      colorsUsed = GetU32(p + 32);
    }
    if (planes != 1) return Refuse("planes must be 1, not " + std::to_string(planes));
    h.topDown = height < 0;
    if (height < 0) height = -height;  // 64-bit: no overflow for the most negative height
    if (width <= 0 || height == 0) return Refuse("empty picture (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    // Each side is at most 32767 by the time the product is reached, so width * height cannot
    // overflow.
    if (width > kBmpMaxSide || height > kBmpMaxSide || width * height > kBmpMaxPixels) {
      return Refuse("picture too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    }
    h.width = static_cast<std::int32_t>(width);
    h.height = static_cast<std::int32_t>(height);
    if (!CheckFormat(h, core)) return false;

    // cursor is the first byte after what the headers have used; the masks and the palette advance
    // it or read from it.
    std::uint64_t cursor = kFileHeaderSize + headerSize;
    if (!ReadMasks(h, headerSize, cursor)) return false;
    if (h.offset < cursor) return Refuse("pixel data offset " + std::to_string(h.offset) + " lies inside the header");
    if (h.bits <= 8) return ReadPalette(h, core, colorsUsed, cursor);
    return true;
  }

  // Allows only the compression and depth pairs the readers handle: core headers lack 16 and 32
  // bits, and RLE must be bottom-up.
  bool CheckFormat(const THeader& h, bool core) {
    const int b = h.bits;
    const std::string bits = std::to_string(b) + " bits per pixel";
    switch (h.compression) {
      case kBiRgb:
        if (core ? (b != 1 && b != 4 && b != 8 && b != 24) : (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)) {
          return Refuse("unsupported " + bits);
        }
        return true;
      case kBiRle8:
      case kBiRle4:
        if (b != (h.compression == kBiRle8 ? 8 : 4)) return Refuse("compression " + std::to_string(h.compression) + " with " + bits);
        if (h.topDown) return Refuse("compressed picture with rows top-down");
        return true;
      case kBiBitfields:
        if (b != 16 && b != 32) return Refuse("compression 3 with " + bits);
        return true;
      default:
        return Refuse("unsupported compression " + std::to_string(h.compression));
    }
  }

  // Sets the channels for every depth. Outside BI_BITFIELDS they are the 5-5-5 defaults at 16 bits
  // or 8-8-8 otherwise, which only 32-bit pixels read.
  bool ReadMasks(THeader& h, std::uint32_t headerSize, std::uint64_t& cursor) {
    std::uint32_t mask[3];
    if (h.compression == kBiBitfields) {
      // The 40-byte header has the masks after it; the longer headers hold them.
      std::uint64_t at = kFileHeaderSize + kInfoHeaderSize;
      if (headerSize == kInfoHeaderSize) {
        // Only the 40-byte header's trailing masks move the cursor; a longer header already
        // contains them and was checked whole.
        if (!Has(cursor, 12)) return Refuse("bit masks truncated");
        cursor += 12;
      }
      // at is 54 either way: the masks follow the 40-byte header body, inside a longer header or
      // just after a 40-byte one.
      for (int i = 0; i < 3; ++i) mask[i] = GetU32(data_ + at + 4 * i);
    } else if (h.bits == 16) {
      mask[0] = 0x7C00, mask[1] = 0x03E0, mask[2] = 0x001F;
    } else {
      mask[0] = 0xFF0000, mask[1] = 0x00FF00, mask[2] = 0x0000FF;
    }
    if (!ChannelOf(mask[0], h.masks.red) || !ChannelOf(mask[1], h.masks.green) || !ChannelOf(mask[2], h.masks.blue)) {
      return Refuse("bit mask not contiguous");
    }
    return true;
  }

  bool ReadPalette(THeader& h, bool core, std::uint32_t colorsUsed, std::uint64_t cursor) {
    const std::uint32_t entrySize = core ? 3 : 4;
    std::uint64_t count = std::uint64_t{1} << h.bits;
    if (colorsUsed != 0) count = std::min<std::uint64_t>(count, colorsUsed);
    // Writers that leave out unused colours say so through the pixel offset, not always through
    // the colours-used field (a core header has none).
    count = std::min<std::uint64_t>(count, (h.offset - cursor) / entrySize);
    // Example: 8 bits, 16 colours used and 100 bytes before the offset give min(256, 16, 25) = 16
    // entries. offset >= cursor was checked, so the subtraction cannot wrap.
    if (!Has(cursor, count * entrySize)) return Refuse("palette truncated");
    h.palette.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < h.palette.size(); ++i) {
      const std::uint8_t* e = data_ + cursor + i * entrySize;
      // Entries are stored B, G, R; the fourth byte of a 4-byte entry is ignored.
      h.palette[i] = (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
    }
    return true;
  }

  static std::uint32_t Colour(const THeader& h, std::uint32_t index) {
    return index < h.palette.size() ? h.palette[index] : kBlack;
  }

  bool ReadRows(const THeader& h, TBitmap32& picture) {
    const std::uint64_t rowBits = static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.bits);
    // Example: 5 pixels at 24 bits are 120 bits, so stride is (120 + 31) / 32 * 4 = 16. Three rows
    // then need 2 * 16 + 15 = 47 bytes, and the last row's padding is not required.
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t need = (static_cast<std::uint64_t>(h.height) - 1) * stride + (rowBits + 7) / 8;
    if (!Has(h.offset, need)) {
      return Refuse("pixel data truncated (" + std::to_string(need) + " bytes at offset " + std::to_string(h.offset) +
                    ", file has " + std::to_string(size_) + ")");
    }
    picture.SetSize(keepWidth_, keepHeight_, kBlack);
    for (std::int32_t r = 0; r < h.height; ++r) {
      // r follows file order; bottom-up files are flipped so that the stored picture runs
      // top-down.
      const std::int32_t y = h.topDown ? r : h.height - 1 - r;
      if (y >= keepHeight_) continue;
      const std::uint8_t* src = data_ + h.offset + static_cast<std::uint64_t>(r) * stride;
      std::uint32_t* dst = picture.Row(y);
      for (std::int32_t x = 0; x < keepWidth_; ++x) dst[x] = PixelAt(h, src, x);
    }
    return true;
  }

  static std::uint32_t PixelAt(const THeader& h, const std::uint8_t* row, std::int32_t x) {
    switch (h.bits) {
      case 1: return Colour(h, (row[x >> 3] >> (7 - (x & 7))) & 1);
      case 4: return Colour(h, (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
      case 8: return Colour(h, row[x]);
      case 16: return h.masks.Pixel(GetU16(row + 2 * x));
      case 24: {
        const std::uint8_t* p = row + 3 * x;
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      }
      default: return h.masks.Pixel(GetU32(row + 4 * x));
    }
  }

  // RLE8 and RLE4: pairs (count, value) of repeated pixels, or an escape (0, code): 0 end of
  // line, 1 end of bitmap, 2 delta (dx, dy follow), 3..255 that many pixels as they are, padded
  // to a 16-bit boundary. Rows count from the bottom.
  bool ReadRle(const THeader& h, TBitmap32& picture) {
    const bool four = h.compression == kBiRle4;
    std::int32_t x = 0, y = 0;
    // Pixels past the right edge are dropped without moving x. The row is flipped because the
    // codes count rows from the bottom.
    auto put = [&](std::uint32_t index) {
      if (x >= h.width) return;
      const std::int32_t row = h.height - 1 - y;
      if (x < keepWidth_ && row < keepHeight_) picture.SetPixel(x, row, Colour(h, index));
      ++x;
    };
    if (h.offset > size_) return Refuse("pixel data truncated");
    picture.SetSize(keepWidth_, keepHeight_, kBlack);
    std::size_t pos = h.offset;
    for (;;) {
      if (!Has(pos, 2)) return Refuse("RLE data ends before the end-of-bitmap code");
      const std::uint32_t n = data_[pos], value = data_[pos + 1];
      pos += 2;
      if (n > 0) {
        // With y at the height the row would be -1, below the last row, so runs stop there.
        if (y >= h.height) return Refuse("RLE data runs past the image");
        for (std::uint32_t i = 0; i < n; ++i) put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
        continue;
      }
      switch (value) {
        case 0:
          x = 0;
          // y may reach the height, so an end-of-line after the last row is accepted; only later
          // pixels are refused.
          if (++y > h.height) return Refuse("RLE data runs past the image");
          break;
        case 1:
          return true;
        case 2:
          if (!Has(pos, 2)) return Refuse("RLE data ends before the end-of-bitmap code");
          x += data_[pos];
          y += data_[pos + 1];
          pos += 2;
          // The edges themselves are allowed: x at the width makes put drop the rest of the row,
          // and y at the height refuses later pixels.
          if (x > h.width || y > h.height) return Refuse("RLE delta leaves the image");
          break;
        default: {
          if (y >= h.height) return Refuse("RLE data runs past the image");
          // RLE4 packs two pixels per byte: 5 pixels take 3 bytes, and the padding makes the step
          // 4.
          const std::size_t bytes = four ? (value + 1) / 2 : value;
          if (!Has(pos, bytes)) return Refuse("RLE absolute run truncated");
          for (std::uint32_t i = 0; i < value; ++i) {
            const std::uint8_t b = data_[pos + (four ? i / 2 : i)];
            put(four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
          }
          pos += bytes + (bytes & 1);  // may step past the end: the next code check refuses that
          break;
        }
      }
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::int32_t keepWidth_;
  std::int32_t keepHeight_;
  std::string reason_;
};

}  // namespace

// A null pointer is read as empty input, which ReadHeader refuses as not a BMP file.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, TBitmap32& out, std::string& error) {
  if (data == nullptr) size = 0;
  // Keeping the largest allowed side keeps every picture whole after the min in Decode.
  return TReader(data, size, kBmpMaxSide, kBmpMaxSide).Decode(out, nullptr, error);
}

bool DecodeBmpPart(const std::uint8_t* data, std::size_t size, std::int32_t keepWidth, std::int32_t keepHeight,
                   TBitmap32& out, TBmpSize& full, std::string& error) {
  if (data == nullptr) size = 0;
  // Negative kept sizes become 0: the file is still checked in full, and out gets an empty bitmap.
  return TReader(data, size, std::max(keepWidth, 0), std::max(keepHeight, 0)).Decode(out, &full, error);
}
