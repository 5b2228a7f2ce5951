// Reading how a window is laid out: controls that leave their parent.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uidriver {

// One line per visible control below `top` whose window rectangle is not inside its parent's
// client area (a control cut off at that display scale): hwnd, class, its rect and the parent's
// client rect (both in screen coordinates), text; tab-separated.
std::vector<std::string> ControlsOutside(HWND top);

// The control of top's thread that has the keyboard focus, as ListControls lists it.
std::string FocusedControl(HWND top);

}  // namespace uidriver
