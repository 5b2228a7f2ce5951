// The window of TForm1 and its page control; the page table adds the sheets and builds the
// pages, each of which builds its own controls.
#include "app/Unit1.h"

#include "app/OwnImage.h"

namespace {

// ＭＳ Ｐゴシック
const char kFormFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
// インストーラー: the caption until the settings name the product.
const char kDesignCaption[] = "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x89\x81\x5b";

}  // namespace

TForm1::TForm1()
    : TForm(nullptr, "Form1"),
      PageControl1(Add<TPageControl>("PageControl1")),
      Timer1(Add<TTimer>("Timer1")),
      Context(*this, PageControl1, Timer1),
      Pages(Context, PageControl1) {
  SetCaption(kDesignCaption);
  SetClientSize(500, 300);
  SetBorderStyle(TBorderStyle::Single);
  SetBorderIcons(true, true, false);
  SetPosition(TFormPosition::ScreenCenter);
  SetFont({kFormFace, 12, kShiftJisCharset});

  PageControl1.SetBounds(0, 0, 500, 300);
  for (int i = 0; i < PageControl1.PageCount(); ++i) PageControl1.Page(i).SetTabVisible(false);
  Timer1.SetInterval(50);
  Timer1.SetTimerEnabled(false);

  OnClose = [this](TControl& s, TCloseAction& a) { FormClose(s, a); };
  Timer1.OnTimer = [this](TControl& s) { Timer1Timer(s); };
}

TForm1::~TForm1() { FormDestroy(*this); }
