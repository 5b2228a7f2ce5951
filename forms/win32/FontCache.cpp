#include "forms/win32/FontCache.h"

#include "forms/win32/Dpi.h"
#include "platform/win32/Cp932.h"

TFontCache::~TFontCache() {
  for (auto& e : fonts_) DeleteObject(e.handle);
}

HFONT TFontCache::Get(const TFont& font, UINT dpi) {
  const auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The stock dialog font is made for the system's DPI; other scales get a copy of it resized.
  if (font.name.empty() && dpi == dpi::System()) return stock;
  TFont key = font;
  key.color = kColorDefault;  // the colour is the painter's business, not the font's
  for (auto& e : fonts_)
    if (e.font == key && e.dpi == dpi) return e.handle;
  HFONT h = nullptr;
  if (font.name.empty()) {
    LOGFONTW lf{};
    if (GetObjectW(stock, sizeof lf, &lf)) {
      lf.lfHeight = MulDiv(lf.lfHeight, static_cast<int>(dpi), static_cast<int>(dpi::System()));
      h = CreateFontIndirectW(&lf);
    }
  } else {
    const std::wstring face = ToWide(font.name);
    // A negative height asks for the character height, not the cell height.
    h = CreateFontW(-dpi::Scale(font.height, dpi), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                    static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  }
  if (!h) return stock;
  fonts_.push_back({key, dpi, h});
  return h;
}
