// The fonts of the forms, one GDI font per distinct description, alive as long as the backend.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "forms/Types.h"

class TFontCache {
 public:
  TFontCache() = default;
  ~TFontCache();
  TFontCache(const TFontCache&) = delete;
  TFontCache& operator=(const TFontCache&) = delete;
  // The font by face name (Shift-JIS), character height in design pixels and character set, for
  // a window shown at dpi; an empty name gives the system's dialog font at that DPI.
  HFONT Get(const TFont& font, UINT dpi);

 private:
  struct Entry {
    TFont font;
    UINT dpi;
    HFONT handle;
  };
  std::vector<Entry> fonts_;
};
