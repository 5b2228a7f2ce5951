#include "ui/uDialogFrame.h"

namespace {
// "ＭＳ Ｐゴシック": the proportional face the dialogs are drawn in.
const char kFormFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
// "ＭＳ ゴシック": the fixed-pitch face of the message.
const char kMessageFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
// "確認": the design caption, replaced by every caller.
const char kDesignCaption[] = "\x8a\x6d\x94\x46";
}  // namespace

TDialogFrame::TDialogFrame(TForm* owner, std::string name)
    : TForm(owner, std::move(name)), Bevel1(Add<TBevel>("Bevel1")), Label1(Add<TLabel>("Label1")) {
  SetCaption(kDesignCaption);
  SetClientSize(540, 104);
  SetBorderStyle(TBorderStyle::Dialog);
  SetBorderIcons(false, false, false);
  SetPosition(TFormPosition::OwnerFormCenter);
  SetFont({kFormFace, 12, kShiftJisCharset});

  Bevel1.SetBounds(0, 67, 537, 9);
  Bevel1.SetShape(TBevelShape::TopLine);

  Label1.SetBounds(8, 0, 529, 65);
  Label1.SetAutoSize(false);
  Label1.SetFont({kMessageFace, 13, kShiftJisCharset});
  Label1.SetLayout(TTextLayout::Center);
  Label1.SetCaption("Label1");
}

TButton& TDialogFrame::AddRowButton(std::string name, int left, const std::string& caption) {
  TButton& b = Add<TButton>(std::move(name));
  b.SetBounds(left, 73, 113, 25);
  b.SetCaption(caption);
  return b;
}
