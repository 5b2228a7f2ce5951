#include "tools/uidriver/Layout.h"

#include <cstdio>

#include "tools/uidriver/Controls.h"
#include "tools/uidriver/Driver.h"

namespace uidriver {
namespace {

BOOL CALLBACK Collect(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

std::string RectText(const RECT& r) {
  char text[64];
  snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
  return text;
}

}  // namespace

std::vector<std::string> ControlsOutside(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&all));
  std::vector<std::string> lines;
  for (HWND hwnd : all) {
    if (!IsWindowVisible(hwnd)) continue;
    HWND parent = GetParent(hwnd);
    RECT own{}, inside{};
    if (!parent || !GetWindowRect(hwnd, &own) || !GetClientRect(parent, &inside)) continue;
    MapWindowPoints(parent, HWND_DESKTOP, reinterpret_cast<POINT*>(&inside), 2);
    if (own.left >= inside.left && own.top >= inside.top && own.right <= inside.right && own.bottom <= inside.bottom)
      continue;
    lines.push_back(HwndText(hwnd) + "\t" + ToUtf8(ClassOf(hwnd)) + "\t" + RectText(own) + "\t" + RectText(inside) +
                    "\t" + Escape(ToUtf8(WindowText(hwnd))));
  }
  return lines;
}

std::string FocusedControl(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus)
    throw Failure("window " + HwndText(top) + " has no focused control");
  const std::string prefix = HwndText(info.hwndFocus) + "\t";
  for (const auto& line : ListControls(top))
    if (line.rfind(prefix, 0) == 0) return line;
  throw Failure("the focused window " + HwndText(info.hwndFocus) + " is not inside " + HwndText(top));
}

}  // namespace uidriver
