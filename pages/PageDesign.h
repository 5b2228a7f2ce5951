// The pieces every wizard page is made of: buttons at their design places, the picture band at the
// top, and the separator line above the button row. Captions given here are the design captions;
// pages replace them from the settings when they are shown.
#pragma once

#include "forms/PageControl.h"
#include "forms/PaintBox.h"
#include "forms/ProgressBar.h"
#include "forms/StdCtrls.h"
#include "wizard/PageContext.h"

namespace design {

constexpr int kRowY = 264;    // the button row
constexpr int kRightX = 384;  // next, exit
constexpr int kLeftX = 272;   // back, cancel

// Design captions (Shift-JIS).
inline constexpr char kNext[] = "\x8e\x9f\x82\xd6";                            // 次へ
inline constexpr char kBack[] = "\x96\xdf\x82\xe9";                            // 戻る
inline constexpr char kChange[] = "\x95\xcf\x8d\x58";                          // 変更
inline constexpr char kDefaults[] = "\x8f\x89\x8a\xfa\x90\xdd\x92\xe8";        // 初期設定
inline constexpr char kCancel[] = "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b";  // キャンセル
inline constexpr char kExit[] = "\x8f\x49\x97\xb9";                            // 終了
inline constexpr char kLaunch[] = "\x8b\x4e\x93\xae";                          // 起動

TButton& AddButton(TControl& page, const char* name, int left, int top, int width, const char* caption);
// A 99 × 25 button in the row at the bottom of the page.
TButton& RowButton(TControl& page, const char* name, int left, const char* caption);
// The picture band at the top of the page, as high as its picture row gives; painting it repaints
// the pictures.
TPaintBox& PictureBox(PageContext& ctx, TControl& page, const char* name, const TPictureRow& pictures);
// The etched line above the button row, named "Bevel" + the sheet's place in its page control
// counted from 1 (so the sheet must be in its place first).
void SeparatorLine(TTabSheet& sheet);
TLabel& AddLabel(TControl& parent, const char* name, int left, int top, int width, int height);
// The one-line texts under a progress page's picture: what is being done (left) and the
// percentage (right).
TLabel& ActivityLabel(TControl& page, const char* name);
TLabel& PercentLabel(TControl& page, const char* name);
// The bar under them, 0 to 100.
TProgressBar& ProgressBar(TControl& page, const char* name);

}  // namespace design
