#include "forms/win32/CommonControls.h"

namespace commoncontrols {
namespace {

using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
using SetSubclassFn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);
using RemoveSubclassFn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR);
using DefSubclassFn = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

struct Library {
  bool tried = false;
  SetSubclassFn setSubclass = nullptr;
  RemoveSubclassFn removeSubclass = nullptr;
  DefSubclassFn defSubclass = nullptr;
};

Library& Loaded() {
  static Library library;
  return library;
}

// By name, else by the ordinal the older versions export it under only.
template <class Fn>
Fn Find(HMODULE module, const char* name, WORD ordinal) {
  FARPROC p = GetProcAddress(module, name);
  if (!p && ordinal) p = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
}

}  // namespace

bool Load() {
  Library& lib = Loaded();
  if (lib.tried) return lib.defSubclass != nullptr;
  lib.tried = true;
  // The process's activation context (the manifest) picks version 6; the search path is the one
  // the program restricted at its start. The library stays loaded for the life of the process, as
  // it would had it been imported.
  HMODULE module = LoadLibraryW(L"comctl32.dll");
  if (!module) return false;
  if (const auto init = Find<InitFn>(module, "InitCommonControlsEx", 0)) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES |
                                             ICC_WIN95_CLASSES};
    init(&icc);
  }
  lib.setSubclass = Find<SetSubclassFn>(module, "SetWindowSubclass", 410);
  lib.removeSubclass = Find<RemoveSubclassFn>(module, "RemoveWindowSubclass", 412);
  lib.defSubclass = Find<DefSubclassFn>(module, "DefSubclassProc", 413);
  if (!lib.setSubclass || !lib.removeSubclass || !lib.defSubclass) lib = Library{true};
  return lib.defSubclass != nullptr;
}

BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  const Library& lib = Loaded();
  return lib.setSubclass ? lib.setSubclass(hwnd, proc, id, data) : FALSE;
}

BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id) {
  const Library& lib = Loaded();
  return lib.removeSubclass ? lib.removeSubclass(hwnd, proc, id) : FALSE;
}

LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const Library& lib = Loaded();
  return lib.defSubclass ? lib.defSubclass(hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace commoncontrols
