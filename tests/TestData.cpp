/*
 * Builds byte inputs from an mt19937 seeded in each call, so the same arguments always give the
 * same bytes and no generator state is shared between calls. The sized generators append pieces
 * until they reach or pass the requested size, then trim to exactly that size.
 */
#include "tests/TestData.h"

#include <random>
#include <string>

namespace testdata {

std::vector<std::uint8_t> Text(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"Install", "Directory", "Shortcut", "Program", "Files", "=", "true", "FALSE",
                                       "%%%dir", "Data\\Install\\", ".bmp", "\r\n", ",", "1", "0", "Setup", "KeyName"};
  // A few Shift-JIS words: インストール, 設定, 完了, 表示.
  static const char* const kJapanese[] = {"\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5B\x83\x8B", "\x90\xDD\x92\xE8",
                                          "\x8A\xAE\x97\xB9", "\x95\x5C\x8E\xA6"};
  std::mt19937 random(seed);
  std::string text;
  // resize cuts off the overshoot, which can split the last word at the end, a double-byte
  // character included.
  while (text.size() < size) {
    if (random() % 4 == 0) text += kJapanese[random() % 4];
    else text += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    if (random() % 3 == 0) text += ' ';
  }
  text.resize(size);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> Picture(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  const int stride = (width * 3 + 3) & ~3;
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
  std::vector<std::uint8_t> bmp(54 + pixels, 0);
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  // The pixel offset is 54: a 14-byte file header plus a 40-byte info header. Planes and bit count
  // each fit in one byte, so their high bytes stay zero from the initial fill.
  put32(2, 54 + pixels);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = 24;
  put32(34, pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &bmp[54 + y * stride + x * 3];
      // The noise runs from -2 to 2 and is added before the byte cast, so a blue value near 0 or
      // 255 can wrap. The width and height guards keep a one-pixel size from dividing by zero.
      const int noise = static_cast<int>(random() % 5) - 2;
      p[0] = static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1) + noise);
      p[1] = static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) ? 200 : 40);
    }
  }
  return bmp;
}

std::vector<std::uint8_t> Binary(std::size_t size, std::uint32_t seed) {
  static const std::uint8_t kOpcodes[] = {0x8B, 0x89, 0xE8, 0xFF, 0x55, 0x5D, 0xC3, 0x83, 0xC4, 0x0F, 0x85, 0x74, 0x48};
  std::mt19937 random(seed);
  std::vector<std::uint8_t> out;
  out.reserve(size);
  while (out.size() < size) {
    switch (random() % 5) {
      // A run of zeros adds 1 to 12 bytes at once, so the last piece can overshoot the size; the
      // final resize trims it.
      case 0: out.insert(out.end(), 1 + random() % 12, 0); break;
      case 1: out.push_back(kOpcodes[random() % sizeof kOpcodes]); break;
      case 2: out.push_back(static_cast<std::uint8_t>(random() % 16)); break;
      case 3: {  // an address near the image base
        const std::uint32_t address = 0x00401000u + (random() % 4096) * 4;
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
        break;
      }
      default: out.push_back(static_cast<std::uint8_t>(random())); break;
    }
  }
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> Noise(std::size_t size, int values, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> out(size);
  // Values from 1 to 256 give that many distinct byte values.
  for (auto& b : out) b = static_cast<std::uint8_t>(random() % static_cast<std::uint32_t>(values));
  return out;
}

std::vector<std::uint8_t> TableFillingNoise() {
  // 199 distinct values keep the block going to its full 8192 bytes; the noise makes nearly every
  // adjacent pair distinct, and twenty recurring pairs give the shrinking enough replacements to
  // claim every remaining slot with new pairs. Found by search; the test checks it still fills.
  std::vector<std::uint8_t> out = Noise(8192, 199, 11);
  std::mt19937 random(12);
  for (int k = 0; k < 1200; ++k) {
    // at stops one short of the end so that at + 1 stays inside, and later pairs may overwrite
    // earlier ones. Example: k = 5 writes 5 then 7, and k = 21 writes 1 then 2.
    const std::size_t at = random() % (out.size() - 1);
    out[at] = static_cast<std::uint8_t>(k % 20);
    out[at + 1] = static_cast<std::uint8_t>(k % 20 + 1 + k % 3);
  }
  return out;
}

}  // namespace testdata
