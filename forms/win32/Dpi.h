// The display scale, in one place. Every position, size and font height of the controls is a
// design pixel at 96 DPI; a window shows it multiplied by the DPI of the monitor the window is on
// (per-monitor aware programs; the manifest declares it). The functions of newer systems are
// looked up at run time: on systems without them the whole desktop has one DPI, the screen's
// LOGPIXELSY.
#pragma once

#include <windows.h>

#include "forms/Types.h"

namespace dpi {

constexpr UINT kDesign = 96;

// The DPI of the screen the system started with (where new windows appear).
UINT System();
// The DPI the window is shown at; the system's for a null window or on older systems.
UINT OfWindow(HWND hwnd);

// Design pixels to device pixels and back. Edges of a rectangle are scaled one by one, so that
// controls that touch at 96 DPI still touch at any scale.
inline int Scale(int v, UINT dpi) { return dpi == kDesign ? v : MulDiv(v, static_cast<int>(dpi), kDesign); }
inline int Unscale(int v, UINT dpi) { return dpi == kDesign ? v : MulDiv(v, kDesign, static_cast<int>(dpi)); }
inline RECT Scale(const TRect& r, UINT dpi) {
  return {Scale(r.left, dpi), Scale(r.top, dpi), Scale(r.right, dpi), Scale(r.bottom, dpi)};
}

// The window rectangle around a client rectangle, with the frame metrics of that DPI.
void AdjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace dpi
