// Decodes the input as a BMP file. A refused file must leave the target bitmap as it was and say
// why; an accepted one must have exactly the size its header declares, pixels of the form
// 0x00RRGGBB only, and decode again to the same picture. A part (its size from the input's last
// bytes) is read or refused with the whole, and is the whole's top left.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/Stream.h"
#include "forms/BmpDecoder.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Width and height as the header states them (the height without its sign).
void DeclaredSize(const std::uint8_t* data, std::int64_t& width, std::int64_t& height) {
  if (GetU32(data + 14) == 12) {
    width = GetU16(data + 18);
    height = GetU16(data + 20);
  } else {
    width = static_cast<std::int32_t>(GetU32(data + 18));
    height = std::llabs(static_cast<std::int32_t>(GetU32(data + 22)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TBitmap32 picture(1, 1, 0x00ABCDEF);
  std::string error;
  const int partWidth = size > 0 ? data[size - 1] % 40 : 0, partHeight = size > 1 ? data[size - 2] % 40 : 0;
  TBitmap32 part;
  TBmpSize full;
  std::string partError;
  const bool partRead = DecodeBmpPart(data, size, partWidth, partHeight, part, full, partError);
  if (!DecodeBmp(data, size, picture, error)) {
    FUZZ_CHECK(!partRead && partError == error);
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(picture.Width() == 1 && picture.Height() == 1 && picture.Pixel(0, 0) == 0x00ABCDEF);
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(size >= 26);
  std::int64_t width = 0, height = 0;
  DeclaredSize(data, width, height);
  FUZZ_CHECK(picture.Width() == width && picture.Height() == height);
  FUZZ_CHECK(width * height <= kBmpMaxPixels);
  FUZZ_CHECK(picture.Pixels().size() == static_cast<std::size_t>(width * height));
  for (std::uint32_t p : picture.Pixels()) FUZZ_CHECK((p & 0xFF000000u) == 0);

  FUZZ_CHECK(partRead && full.width == width && full.height == height);
  FUZZ_CHECK(part.Width() == std::min<std::int64_t>(width, partWidth) &&
             part.Height() == std::min<std::int64_t>(height, partHeight));
  for (int y = 0; y < part.Height(); ++y)
    for (int x = 0; x < part.Width(); ++x) FUZZ_CHECK(part.Pixel(x, y) == picture.Pixel(x, y));

  TBitmap32 again;
  FUZZ_CHECK(DecodeBmp(data, size, again, error));
  FUZZ_CHECK(again.Pixels() == picture.Pixels());
  return 0;
}
