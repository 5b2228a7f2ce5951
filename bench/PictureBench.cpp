// The page pictures' work per timer tick: a cross-fade of two 490 x 240 pictures painted onto the
// welcome page's box (the largest), and the decoding of a picture when a page is shown. The main
// form's tick comes every 50 ms; a fade tick should take a small part of that. And a picture far
// larger than the box (4096 x 4096) shown at 200 %: its load and first paint, on the UI thread.
// Peak memory of that case: /usr/bin/time -v picture_bench --benchmark_filter=LargePicture.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "forms/BmpDecoder.h"
#include "forms/Form.h"
#include "forms/PaintBox.h"
#include "forms/headless/HeadlessBackend.h"
#include "tests/BmpWriter.h"
#include "ui/BmpManager.h"

namespace {

// A 24-bit picture whose pixels all differ from their neighbours.
testbmp::Bytes Picture(int width, int height, std::uint32_t seed) {
  testbmp::TBmpFields f;
  f.width = width;
  f.height = height;
  const int stride = (width * 3 + 3) / 4 * 4;
  f.pixels.resize(static_cast<std::size_t>(stride * height));
  std::uint32_t x = seed;
  for (auto& b : f.pixels) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return testbmp::WriteBmp(f);
}

void FadeTick(benchmark::State& state) {
  THeadlessBackend backend;
  TForm form(nullptr, "Form1");
  TPaintBox& box = form.Add<TPaintBox>("PaintBox2");
  box.SetBounds(0, 0, 490, 240);
  std::map<std::string, testbmp::Bytes> files = {{"Data\\Install\\a.bmp", Picture(490, 240, 1)},
                                                 {"Data\\Install\\b.bmp", Picture(490, 240, 2)}};
  TBmpmanager pictures([&](const std::string& name) -> std::unique_ptr<TMemoryStream> {
    auto it = files.find(name);
    return it == files.end() ? nullptr : std::make_unique<TMemoryStream>(it->second);
  });
  pictures.LoadPictures("a,b", "Data\\Install\\");
  pictures.SetPaintBox(&box);
  pictures.SetInterval(0);
  for (auto _ : state) {
    // Every iteration paints mid-fade: the blend runs over every pixel.
    pictures.SelectFrame(pictures.CurrentFrame() == 0 ? 1 : 0);
    pictures.Advance(500);
    pictures.Paint();
  }
  state.SetItemsProcessed(state.iterations() * 490 * 240);
}
BENCHMARK(FadeTick)->Unit(benchmark::kMillisecond);

void DecodePicture(benchmark::State& state) {
  const testbmp::Bytes file = Picture(490, 240, 3);
  for (auto _ : state) {
    TBitmap32 out;
    std::string error;
    benchmark::DoNotOptimize(DecodeBmp(file.data(), file.size(), out, error));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(DecodePicture)->Unit(benchmark::kMillisecond);

// One iteration loads a 4096 x 4096 picture for the welcome page's box in a window at 200 % and
// paints it once (which resamples what is shown).
void LargePictureAt200(benchmark::State& state) {
  THeadlessBackend backend;
  TForm form(nullptr, "Form1");
  TPaintBox& box = form.Add<TPaintBox>("PaintBox2");
  box.SetBounds(0, 0, 490, 240);
  box.PixelSizeFromBackend(980, 480);
  const testbmp::Bytes file = Picture(4096, 4096, 5);
  for (auto _ : state) {
    TBmpmanager pictures([&](const std::string&) { return std::make_unique<TMemoryStream>(file); });
    pictures.LoadPictures("big", "Data\\Install\\", &box);
    pictures.SetPaintBox(&box);
    pictures.Paint();
    benchmark::DoNotOptimize(box.Canvas().Bitmap().Pixel(979, 479));
  }
}
BENCHMARK(LargePictureAt200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
