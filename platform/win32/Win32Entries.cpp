// Removals through the entry's own handle, renames that replace, and held folders on Windows.
#include <windows.h>

#include "common/PathParts.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Win32Platform.h"

namespace {

// SetFileInformationByHandle (Vista and later; the headers for XP do not declare it) with the
// FileDispositionInfo class and its structure.
using SetInfoByHandle = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
constexpr int kFileDispositionInfo = 4;
struct TDisposition {
  BOOLEAN deleteFile;
};

SetInfoByHandle SetInfoFunction() {
  static const auto function = reinterpret_cast<SetInfoByHandle>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
  return function;
}

// The entry itself, never what a link or junction at its name points to. The handle counts for
// the sharing rules (attribute access alone would not), so others' opens that deny what it asks
// for fail, and its own share mode is the caller's.
THandle OpenEntry(const std::wstring& path, DWORD access, DWORD share, BY_HANDLE_FILE_INFORMATION& info) {
  THandle h(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (h.Valid() && !GetFileInformationByHandle(h.Get(), &info)) h.Close();
  return h;
}

class TWin32HeldFolder final : public IHeldFolder {
 public:
  explicit TWin32HeldFolder(THandle handle) : handle_(std::move(handle)) {}

 private:
  THandle handle_;
};

}  // namespace

RemoveOutcome Win32Platform::RemoveEntry(const std::string& path, bool folder) {
  const std::string trimmed = WithoutTrailingBackslash(path);
  // "C:" alone would name the drive's current folder.
  if (trimmed.empty() || trimmed.back() == ':') return RemoveOutcome::Refused;
  const std::wstring wide = ToWide(trimmed);
  BY_HANDLE_FILE_INFORMATION info{};
  THandle h = OpenEntry(wide, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, info);
  if (!h.Valid()) {
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? RemoveOutcome::Missing : RemoveOutcome::Refused;
  }
  const DWORD a = info.dwFileAttributes;
  if ((a & FILE_ATTRIBUTE_REPARSE_POINT) || ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) {
    return RemoveOutcome::NotPlain;
  }
  // A read-only file is refused here as DeleteFile refuses it: the undo then schedules it.
  if (const SetInfoByHandle setInfo = SetInfoFunction()) {
    TDisposition disposition{TRUE};
    return setInfo(h.Get(), kFileDispositionInfo, &disposition, sizeof disposition) ? RemoveOutcome::Removed
                                                                                     : RemoveOutcome::Refused;
  }
  // Windows XP deletes by name only: the entry checked through the handle goes by its name, and a
  // swap in the instant between the close and the deletion is not caught there.
  h.Close();
  const BOOL removed = folder ? RemoveDirectoryW(wide.c_str()) : DeleteFileW(wide.c_str());
  return removed ? RemoveOutcome::Removed : RemoveOutcome::Refused;
}

bool Win32Platform::RenameReplacing(const std::string& from, const std::string& to) {
  return MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::unique_ptr<IHeldFolder> Win32Platform::HoldFolder(const std::string& path) {
  // Listing access so that the share mode counts; no FILE_SHARE_DELETE, which a rename, a move
  // and a deletion of the folder all need.
  BY_HANDLE_FILE_INFORMATION info{};
  THandle h = OpenEntry(ToWide(WithoutTrailingBackslash(path)), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, info);
  if (!h.Valid() || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return nullptr;
  }
  return std::make_unique<TWin32HeldFolder>(std::move(h));
}
