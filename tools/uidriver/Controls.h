// Reading controls: the list of a window's controls, the items of combo boxes, list boxes and
// tree views.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace uidriver {

// One line per control below `top`: hwnd, class, id, visible/hidden,enabled/disabled,
// rect in `top`'s client coordinates, text; fields separated by tabs, with \t \r \n \\ escaped.
std::vector<std::string> ListControls(HWND top);

// The window's rect on the screen and the size of its client area: "left,top,right,bottom" and
// "width,height", separated by a tab.
std::string Geometry(HWND hwnd);

// Items of a combo box or list box, one per entry; of a tree view, one path per item
// ("parent/child"), depth first. Fails for other classes.
std::vector<std::string> ListItems(HWND control);

std::vector<std::wstring> ComboItems(HWND combo);

// The item at `path` (components separated by `sep`), expanding each parent first so that trees
// that fill their branches on expansion have them. Fails naming the missing component.
HTREEITEM FindTreePath(HWND tree, const std::wstring& path, wchar_t sep);

std::string Escape(const std::string& text);

}  // namespace uidriver
