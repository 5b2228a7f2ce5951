// Small value types shared by the form library's controls and its backends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/Event.h"

class TControl;

struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const TRect&) const = default;
};

// Colours and pixels share one form: 0x00RRGGBB, which is also the memory order of a 32-bit
// device-independent bitmap (blue in the lowest byte), so a canvas can go to the screen as it is.
using TColor = std::uint32_t;
constexpr TColor kColorDefault = 0xFF000000u;  // "whatever the system draws this part with"
constexpr TColor kBlack = 0x000000u;
constexpr TColor kWhite = 0xFFFFFFu;
constexpr TColor kGray = 0x808080u;

constexpr int kDefaultCharset = 1;
constexpr int kShiftJisCharset = 128;

// A font as the forms describe it: a face name in Shift-JIS bytes and a character height in
// pixels (the em height, not the cell height), with the character set the face is asked for.
struct TFont {
  std::string name;
  int height = 12;
  int charset = kDefaultCharset;
  TColor color = kColorDefault;
  bool bold = false;
  bool operator==(const TFont&) const = default;
};

// What the close handler of a form may decide.
enum class TCloseAction { None, Hide, Free };

// Results of a modal form; any non-zero value ends its modal loop.
namespace mr {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace mr

enum class TBorderStyle { Sizeable, Single, Dialog, None };
enum class TFormPosition { Designed, ScreenCenter, OwnerFormCenter };
enum class TAlignment { Left, Center, Right };
enum class TTextLayout { Top, Center, Bottom };
enum class TBevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine };

using TNotifyEvent = TEvent<void(TControl& sender)>;
using TKeyPressEvent = TEvent<void(TControl& sender, char& key)>;
using TCloseEvent = TEvent<void(TControl& sender, TCloseAction& action)>;
using TCloseQueryEvent = TEvent<void(TControl& sender, bool& canClose)>;
