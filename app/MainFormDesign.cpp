// The window of TMainForm and its page control; the page table adds the sheets and builds the
// pages, each of which builds its own controls.
#include "app/MainForm.h"

#include "forms/Application.h"

namespace {

// ＭＳ Ｐゴシック
const char kFormFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
// インストーラー: the caption until the settings name the product.
const char kDesignCaption[] = "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x89\x81\x5b";

}  // namespace

TMainForm::TMainForm(PageContext& context)
    : TForm(nullptr, "Form1"),
      Context(context),
      pageControl(Add<TPageControl>("PageControl1")),
      engineTimer(Add<TTimer>("Timer1")),
      Pages(context, pageControl) {
  SetCaption(kDesignCaption);
  SetClientSize(500, 300);
  SetBorderStyle(TBorderStyle::Single);
  SetBorderIcons(true, true, false);
  SetPosition(TFormPosition::ScreenCenter);
  SetFont({kFormFace, 12, kShiftJisCharset});

  pageControl.SetBounds(0, 0, 500, 300);
  for (int i = 0; i < pageControl.PageCount(); ++i) pageControl.Page(i).SetTabVisible(false);
  engineTimer.SetInterval(50);
  engineTimer.SetTimerEnabled(false);

  OnClose = [this](TControl& s, TCloseAction& a) { CloseQuery(s, a); };
  engineTimer.OnTimer = [this](TControl& s) { EngineTimerTick(s); };
  // The caption the settings give replaces the design caption.
  Context.AttachWindow(*this, pageControl, engineTimer);
}

TMainForm::~TMainForm() {
  engineTimer.SetTimerEnabled(false);
  Application().OnIdle = nullptr;
}
