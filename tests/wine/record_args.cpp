// Stands in for the program a launcher starts: writes its whole command line and its current
// folder, as UTF-8 lines "cmdline=..." and "cwd=...", into record_args.txt beside itself, and ends.
// A GUI program, so that starting it opens no console window.
#include <windows.h>

#include <string>

#include "platform/win32/Handle.h"

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t cwd[MAX_PATH];
  const DWORD cwdLength = GetCurrentDirectoryW(MAX_PATH, cwd);
  const std::string text = "cmdline=" + Utf8(GetCommandLineW()) + "\r\ncwd=" +
                           Utf8(std::wstring(cwd, cwdLength < MAX_PATH ? cwdLength : 0)) + "\r\n";
  // Written under another name and renamed, so that a test waiting for the file never reads half.
  const std::wstring part = OwnFolder() + L"record_args.part", done = OwnFolder() + L"record_args.txt";
  {
    THandle file(CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file.Valid() || !WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size())
      return 1;
  }
  return MoveFileExW(part.c_str(), done.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
