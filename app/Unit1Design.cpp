// The window of TForm1 and its page control; each page builds its own controls.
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
      topPage(Context, PageControl1.AddPage("TopTab")),
      typePage(Context, PageControl1.AddPage("TypeTab")),
      directoryPage(Context, PageControl1.AddPage("DirectoryTab")),
      installPage(Context, PageControl1.AddPage("InstallTab")),
      adminiErrorPage(Context, PageControl1.AddPage("AdminiErrorTab")),
      duplicationPage(Context, PageControl1.AddPage("DuplicationTab")),
      completePage(Context, PageControl1.AddPage("CompleteTab")),
      shortcutPage(Context, PageControl1.AddPage("ShortcutTab")),
      packagePage(Context, PageControl1.AddPage("PackageTab")),
      unInstallTopPage(Context, PageControl1.AddPage("UnInstallTopTab")),
      unInstallAdminiErrorPage(Context, PageControl1.AddPage("UnInstallAdminiErrorTab")),
      unInstallPage(Context, PageControl1.AddPage("UnInstallTab")),
      unInstallCompletePage(Context, PageControl1.AddPage("UnInstallCompleteTab")),
      unInstallCheckPage(Context, PageControl1.AddPage("UnInstallCheckTab")) {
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
