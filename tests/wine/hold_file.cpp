// Holds a file open as a running program holds its own image or data: no sharing at all, so the
// file can be neither renamed, written nor deleted meanwhile. Ends when the stop file appears.
//   hold_file.exe FILE STOPFILE
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES) Sleep(100);
  CloseHandle(held);
  return 0;
}
