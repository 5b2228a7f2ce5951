#include "ui/uDialogFrame.h"

#include <algorithm>

#include "forms/Application.h"
#include "forms/Backend.h"
#include "ui/uDialogMisc.h"

namespace {
// "ＭＳ Ｐゴシック": the proportional face the dialogs are drawn in.
const char kFormFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
// "ＭＳ ゴシック": the fixed-pitch face of the message.
const char kMessageFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
// "確認": the design caption, replaced by every caller.
const char kDesignCaption[] = "\x8a\x6d\x94\x46";

constexpr int kClientWidth = 540;
constexpr int kClientHeight = 104;
constexpr int kMessageHeight = 65;
constexpr int kMessageFontHeight = 13;
// What one line of the message takes at the fixed-pitch face's 13 pixels, rounded up so that the
// estimate never falls short of the drawn text: a single-byte character's cell (half the height)
// and a line's height with its leading.
constexpr int kMessageCellWidth = (kMessageFontHeight + 1) / 2;
constexpr int kMessageLineHeight = kMessageFontHeight + 3;
// The line sits under the message and ends where the buttons begin: a line that reached into the
// buttons would paint over their top edge.
constexpr int kLineTop = 67;
constexpr int kButtonTop = 73;
}  // namespace

TDialogFrame::TDialogFrame(TForm* owner, std::string name)
    : TForm(owner, std::move(name)), Bevel1(Add<TBevel>("Bevel1")), Label1(Add<TLabel>("Label1")) {
  SetCaption(kDesignCaption);
  SetClientSize(kClientWidth, kClientHeight);
  SetBorderStyle(TBorderStyle::Dialog);
  SetBorderIcons(false, false, false);
  SetPosition(TFormPosition::OwnerFormCenter);
  SetFont({kFormFace, 12, kShiftJisCharset});

  Bevel1.SetBounds(0, kLineTop, 537, kButtonTop - kLineTop);
  Bevel1.SetShape(TBevelShape::TopLine);

  Label1.SetBounds(8, 0, 529, kMessageHeight);
  Label1.SetAutoSize(false);
  Label1.SetWordWrap(true);
  Label1.SetFont({kMessageFace, kMessageFontHeight, kShiftJisCharset});
  Label1.SetLayout(TTextLayout::Center);
  Label1.SetCaption("Label1");
}

TButton& TDialogFrame::AddRowButton(std::string name, int left, const std::string& caption) {
  TButton& b = Add<TButton>(std::move(name));
  b.SetBounds(left, kButtonTop, 113, 25);
  b.SetCaption(caption);
  rowButtons_.push_back(&b);
  return b;
}

void TDialogFrame::SetMessage(const std::string& text) {
  Label1.SetCaption(text);
  const int columns = Label1.Width() / kMessageCellWidth;
  int grow = std::max(0, WrappedLineCount(text, columns) * kMessageLineHeight - kMessageHeight);
  if (Application().HasBackend()) {
    IFormBackend& backend = Application().Backend();
    const TRect frame = backend.FrameExtents(*this);
    const int room = backend.WorkArea().Height() - frame.top - frame.bottom - kClientHeight;
    grow = std::min(grow, std::max(0, room));
  }
  Label1.SetBounds(Label1.Left(), Label1.Top(), Label1.Width(), kMessageHeight + grow);
  Bevel1.SetBounds(Bevel1.Left(), kLineTop + grow, Bevel1.Width(), Bevel1.Height());
  for (TButton* b : rowButtons_) b->SetBounds(b->Left(), kButtonTop + grow, b->Width(), b->Height());
  SetClientSize(kClientWidth, kClientHeight + grow);
}
