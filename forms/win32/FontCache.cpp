#include "forms/win32/FontCache.h"

#include "platform/win32/Cp932.h"

TFontCache::~TFontCache() {
  for (auto& e : fonts_) DeleteObject(e.handle);
}

HFONT TFontCache::Get(const TFont& font) {
  if (font.name.empty()) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  TFont key = font;
  key.color = kColorDefault;  // the colour is the painter's business, not the font's
  for (auto& e : fonts_)
    if (e.font == key) return e.handle;
  const std::wstring face = ToWide(font.name);
  // A negative height asks for the character height, not the cell height.
  HFONT h = CreateFontW(-font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  if (!h) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_.push_back({key, h});
  return h;
}
