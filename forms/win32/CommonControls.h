// The common controls library, loaded when the first window needs it rather than with the program.
//
// Loading it registers its window classes, which connects the process to the desktop; under Wine
// that starts the desktop process, about as long again as the program's own start. A run that
// shows no window (an unattended one, or a relaunch that only starts its copy) never loads it.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace commoncontrols {

// Loads the library (version 6, as the program's manifest asks) and registers the classes the
// forms use. Once per process; false when it cannot be loaded, and the standard window classes
// then serve without the subclassing below.
bool Load();

// The subclassing calls of the library. Before Load, or when it failed, SetWindowSubclass
// refuses (FALSE) and DefSubclassProc falls back to the window's default procedure.
BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id);
LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace commoncontrols
