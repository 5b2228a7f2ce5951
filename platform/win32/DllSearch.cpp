/*
 * Resolves SetDefaultDllDirectories at run time to restrict the DLL search to System32, and falls
 * back to SetDllDirectoryW(L"") when the function is missing or fails.
 */
#include "platform/win32/DllSearch.h"

#include <windows.h>

void RestrictDllSearchToSystem32() {
  constexpr DWORD kLoadLibrarySearchSystem32 = 0x00000800;
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto setDefault = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFn>(
                                 reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                           : nullptr;
  if (!setDefault || !setDefault(kLoadLibrarySearchSystem32)) SetDllDirectoryW(L"");
}
