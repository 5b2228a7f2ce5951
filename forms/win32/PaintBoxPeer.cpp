// A paint box: a window of ours that runs the box's OnPaint on its memory canvas and puts the
// 32-bit picture on the screen as a top-down device-independent bitmap.
#include "forms/PaintBox.h"
#include "forms/win32/Guarded.h"
#include "forms/win32/Peers.h"
#include "forms/win32/WinPeer.h"

namespace {

class TPaintBoxPeer : public TWinPeer {
 public:
  TPaintBoxPeer(TWin32Backend& backend, TPaintBox& box) : TWinPeer(backend, box), box_(box) {
    CreateOwn(OwnClass(L"KitPaintBox", 0), WS_CHILD | WS_CLIPSIBLINGS, 0, ParentHandle());
    ApplyAll();
  }

 protected:
  void Apply(Prop what) override {
    // A paint handler that asks for a repaint of its own box (as a handler shared with a timer
    // does) is answered by the picture this paint puts on the screen. Invalidating again would
    // give the box a new WM_PAINT at once, for ever: Wine hands WM_PAINT to the first window
    // in Z order that needs one, so the box's later siblings (the separator line, the
    // buttons) would never be painted and would stay black, and the loop would keep a core busy.
    if (what == Prop::Repaint && painting_) return;
    if (what == Prop::Bounds) {
      // The picture is drawn at the window's own size, so that it is never stretched on the screen.
      const RECT r = DeviceBounds();
      box_.PixelSizeFromBackend(r.right - r.left, r.bottom - r.top);
    }
    if (what == Prop::Repaint || what == Prop::Bounds) InvalidateRect(hwnd_, nullptr, FALSE);
  }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_ERASEBKGND) return 1;  // the picture covers the whole box
    if (msg != WM_PAINT) return TWinPeer::WindowProc(msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    // Guarded here, so that a failing handler still ends the paint and clears the flag.
    painting_ = true;
    Guarded([&] { box_.PaintFromBackend(); });
    painting_ = false;
    const TBitmap32& picture = box_.Picture();
    if (picture.Width() > 0 && picture.Height() > 0) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = picture.Width();
      info.bmiHeader.biHeight = -picture.Height();  // rows top-down, as the canvas keeps them
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.Width()), static_cast<DWORD>(picture.Height()), 0, 0, 0,
                        static_cast<UINT>(picture.Height()), picture.Pixels().data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(hwnd_, &ps);
    return 0;
  }

 private:
  TPaintBox& box_;
  bool painting_ = false;
};

}  // namespace

std::unique_ptr<IControlPeer> MakePaintBoxPeer(TWin32Backend& backend, TControl& control) {
  return std::make_unique<TPaintBoxPeer>(backend, static_cast<TPaintBox&>(control));
}
