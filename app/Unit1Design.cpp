// The design of TForm1: the window, the page control with its fourteen pages, their picture
// boxes, separator lines and buttons, and the packager page's controls. Captions here are the
// design captions; pages replace them from the settings when they are shown.
#include "app/Unit1.h"

#include "app/OwnImage.h"
#include "engine/uInstallThread.h"
#include "pack/uFilePack.h"
#include "settings/MessageTable.h"
#include "ui/BmpManager.h"

namespace {

// ＭＳ Ｐゴシック
const char kFormFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
// インストーラー: the caption until the settings name the product.
const char kDesignCaption[] = "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x89\x81\x5b";
const char kNext[] = "\x8e\x9f\x82\xd6";                            // 次へ
const char kBack[] = "\x96\xdf\x82\xe9";                            // 戻る
const char kChange[] = "\x95\xcf\x8d\x58";                          // 変更
const char kDefaults[] = "\x8f\x89\x8a\xfa\x90\xdd\x92\xe8";        // 初期設定
const char kCancel[] = "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b";  // キャンセル
const char kExit[] = "\x8f\x49\x97\xb9";                            // 終了
const char kLaunch[] = "\x8b\x4e\x93\xae";                          // 起動

constexpr int kRowY = 264;
constexpr int kRightX = 384;
constexpr int kLeftX = 272;

TButton& AddButton(TControl& page, const char* name, int left, int top, int width, const char* caption) {
  TButton& b = page.Add<TButton>(name);
  b.SetBounds(left, top, width, 25);
  b.SetCaption(caption);
  return b;
}

TButton& RowButton(TControl& page, const char* name, int left, const char* caption) {
  return AddButton(page, name, left, kRowY, 99, caption);
}

TPaintBox& AddPaintBox(TControl& page, const char* name, int height) {
  TPaintBox& box = page.Add<TPaintBox>(name);
  box.SetBounds(0, 0, 490, height);
  return box;
}

}  // namespace

TForm1::TForm1()
    : TForm(nullptr, "Form1"),
      PageControl1(Add<TPageControl>("PageControl1")),
      Timer1(Add<TTimer>("Timer1")),
      TopTab(PageControl1.AddPage("TopTab")),
      TypeTab(PageControl1.AddPage("TypeTab")),
      DirectoryTab(PageControl1.AddPage("DirectoryTab")),
      InstallTab(PageControl1.AddPage("InstallTab")),
      AdminiErrorTab(PageControl1.AddPage("AdminiErrorTab")),
      DuplicationTab(PageControl1.AddPage("DuplicationTab")),
      CompleteTab(PageControl1.AddPage("CompleteTab")),
      ShortcutTab(PageControl1.AddPage("ShortcutTab")),
      PackageTab(PageControl1.AddPage("PackageTab")),
      UnInstallTopTab(PageControl1.AddPage("UnInstallTopTab")),
      UnInstallAdminiErrorTab(PageControl1.AddPage("UnInstallAdminiErrorTab")),
      UnInstallTab(PageControl1.AddPage("UnInstallTab")),
      UnInstallCompleteTab(PageControl1.AddPage("UnInstallCompleteTab")),
      UnInstallCheckTab(PageControl1.AddPage("UnInstallCheckTab")),
      PaintBox1(AddPaintBox(InstallTab, "PaintBox1", 209)),
      PaintBox2(AddPaintBox(TopTab, "PaintBox2", 240)),
      Button1(RowButton(TopTab, "Button1", kRightX, kNext)),
      Button2(RowButton(DirectoryTab, "Button2", kRightX, kNext)),
      Button3(RowButton(DirectoryTab, "Button3", kLeftX, kBack)),
      Button4(AddButton(DirectoryTab, "Button4", kRightX, 184, 97, kChange)),
      Button5(RowButton(AdminiErrorTab, "Button5", kRightX, kExit)),
      Button6(RowButton(TypeTab, "Button6", kRightX, kNext)),
      Button7(RowButton(TypeTab, "Button7", kLeftX, kBack)),
      Button8(RowButton(DuplicationTab, "Button8", kLeftX, kExit)),
      Button9(AddButton(DuplicationTab, "Button9", kRightX, 265, 99, kNext)),
      Button10(AddButton(DirectoryTab, "Button10", kLeftX, 184, 99, kDefaults)),
      Button11(RowButton(InstallTab, "Button11", kLeftX, kCancel)),
      Button12(RowButton(InstallTab, "Button12", kRightX, kNext)),
      Button13(RowButton(CompleteTab, "Button13", kRightX, kExit)),
      Button14(AddButton(CompleteTab, "Button14", kRightX, 224, 97, kLaunch)),
      Button15(RowButton(ShortcutTab, "Button15", kLeftX, kBack)),
      Button16(RowButton(ShortcutTab, "Button16", kRightX, kNext)),
      Button17(AddButton(PackageTab, "Button17", 376, 256, 105, "Start")),
      Button18(RowButton(UnInstallTopTab, "Button18", kRightX, kNext)),
      Button19(RowButton(UnInstallTopTab, "Button19", kLeftX, kExit)),
      Button20(RowButton(UnInstallAdminiErrorTab, "Button20", kRightX, kExit)),
      Button21(RowButton(UnInstallTab, "Button21", kLeftX, kCancel)),
      Button22(RowButton(UnInstallTab, "Button22", kRightX, kNext)),
      Button23(RowButton(UnInstallCompleteTab, "Button23", kRightX, kExit)),
      Button24(RowButton(UnInstallCheckTab, "Button24", kLeftX, kBack)),
      Button25(RowButton(UnInstallCheckTab, "Button25", kRightX, kNext)),
      Memo1(PackageTab.Add<TMemo>("Memo1")),
      GroupBox4(PackageTab.Add<TGroupBox>("GroupBox4")),
      CheckBox7(GroupBox4.Add<TCheckBox>("CheckBox7")),
      CheckBox5(GroupBox4.Add<TCheckBox>("CheckBox5")),
      RadioGroup1(PackageTab.Add<TRadioGroup>("RadioGroup1")) {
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

  // The other picture boxes, one per page but the packager's, and the separator line above each
  // page's button row.
  struct Picture {
    TTabSheet* page;
    const char* name;
    int height;
  };
  const Picture others[] = {
      {&TypeTab, "PaintBox3", 100},          {&DirectoryTab, "PaintBox4", 100},
      {&AdminiErrorTab, "PaintBox5", 100},   {&DuplicationTab, "PaintBox6", 100},
      {&CompleteTab, "PaintBox7", 100},      {&ShortcutTab, "PaintBox8", 100},
      {&UnInstallTopTab, "PaintBox9", 100},  {&UnInstallAdminiErrorTab, "PaintBox10", 100},
      {&UnInstallTab, "PaintBox11", 209},    {&UnInstallCompleteTab, "PaintBox12", 100},
      {&UnInstallCheckTab, "PaintBox13", 100},
  };
  PaintBoxes = {&PaintBox1, &PaintBox2};
  for (const Picture& p : others) PaintBoxes.push_back(&AddPaintBox(*p.page, p.name, p.height));
  for (TPaintBox* box : PaintBoxes) box->OnPaint = [this](TControl& s) { PaintBox1Paint(s); };
  for (int i = 0; i < PageControl1.PageCount(); ++i) {
    TTabSheet& page = PageControl1.Page(i);
    if (&page == &PackageTab) continue;
    TBevel& line = page.Add<TBevel>("Bevel" + std::to_string(i + 1));
    line.SetBounds(0, 256, 489, 9);
    line.SetShape(TBevelShape::TopLine);
  }

  Button12.SetEnabled(false);
  Button21.SetEnabled(false);
  Button22.SetEnabled(false);

  Memo1.SetBounds(8, 8, 476, 196);
  Memo1.SetReadOnly(true);
  GroupBox4.SetBounds(8, 210, 168, 72);
  GroupBox4.SetCaption("PackageOption");
  CheckBox7.SetBounds(12, 20, 140, 20);
  CheckBox7.SetCaption("Compress");
  CheckBox7.SetChecked(true);
  CheckBox5.SetBounds(12, 44, 140, 20);
  CheckBox5.SetCaption("Code");
  CheckBox5.SetChecked(true);
  RadioGroup1.SetBounds(184, 210, 176, 72);
  RadioGroup1.SetCaption("PackageLevel");
  RadioGroup1.SetItems({"ResorceFiles", "AllFiles"});
  RadioGroup1.SetItemIndex(0);
  RadioGroup1.SetEnabled(false);

  OnClose = [this](TControl& s, TCloseAction& a) { FormClose(s, a); };
  Timer1.OnTimer = [this](TControl& s) { Timer1Timer(s); };
  TopTab.OnShow = [this](TControl& s) { TopTabShow(s); };
  PackageTab.OnShow = [this](TControl& s) { PackageTabShow(s); };
  Button1.OnClick = [this](TControl& s) { Button1Click(s); };
  Button3.OnClick = [this](TControl& s) { Button3Click(s); };
  Button7.OnClick = [this](TControl& s) { Button3Click(s); };
  Button5.OnClick = [this](TControl& s) { Button5Click(s); };
  Button8.OnClick = [this](TControl& s) { Button5Click(s); };
  Button13.OnClick = [this](TControl& s) { Button5Click(s); };
  Button17.OnClick = [this](TControl& s) { Button17Click(s); };
}

TForm1::~TForm1() { FormDestroy(*this); }
