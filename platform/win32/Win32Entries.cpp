// Removals through the entry's own handle, renames that replace, and held folders on Windows.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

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

// GetFileInformationByHandleEx (Vista and later), resolved at run time, with the
// FileAttributeTagInfo class: the attributes alone. GetFileInformationByHandle also asks the volume
// for its serial number, which under Wine costs about a millisecond a call, more than the open and
// the act together; every removal and rename opens one or two entries.
using InfoByHandleEx = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
constexpr int kFileAttributeTagInfo = 9;
struct TAttributeTag {
  DWORD attributes;
  DWORD reparseTag;
};
// FileStandardInfo: the sizes and the number of names.
constexpr int kFileStandardInfo = 1;
struct TStandardInfo {
  LARGE_INTEGER allocationSize;
  LARGE_INTEGER endOfFile;
  DWORD numberOfLinks;
  BOOLEAN deletePending;
  BOOLEAN directory;
};

InfoByHandleEx InfoExFunction() {
  static const auto function = reinterpret_cast<InfoByHandleEx>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandleEx")));
  return function;
}

bool AttributesThroughHandle(HANDLE h, DWORD& attributes) {
  if (const InfoByHandleEx infoEx = InfoExFunction()) {
    TAttributeTag tag{};
    if (!infoEx(h, kFileAttributeTagInfo, &tag, sizeof tag)) return false;
    attributes = tag.attributes;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};  // Windows XP
  if (!GetFileInformationByHandle(h, &info)) return false;
  attributes = info.dwFileAttributes;
  return true;
}

// The entry itself, never what a link or junction at its name points to. The handle counts for
// the sharing rules (attribute access alone would not), so others' opens that deny what it asks
// for fail, and its own share mode is the caller's. `attributes` are the entry's own.
THandle OpenEntry(const std::wstring& path, DWORD access, DWORD share, DWORD& attributes) {
  THandle h(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (h.Valid() && !AttributesThroughHandle(h.Get(), attributes)) h.Close();
  return h;
}

// GetFinalPathNameByHandleW (Vista and later), resolved at run time.
using FinalPathByHandle = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

FinalPathByHandle FinalPathFunction() {
  static const auto function = reinterpret_cast<FinalPathByHandle>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  return function;
}

// The path the system resolves the handle's entry to now, with its drive letter (or UNC name) and
// the names as the file system keeps them; empty when the system cannot tell (Windows XP) or fails.
std::wstring FinalPath(HANDLE h) {
  const FinalPathByHandle function = FinalPathFunction();
  if (!function) return std::wstring();
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n = function(h, path.data(), static_cast<DWORD>(path.size()), 0);  // FILE_NAME_NORMALIZED, VOLUME_NAME_DOS
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.assign(n + 1, L'\0');
  }
  return std::wstring();
}

class TWin32HeldFolder final : public IHeldFolder {
 public:
  TWin32HeldFolder(THandle handle, std::wstring finalPath) : handle_(std::move(handle)), finalPath_(std::move(finalPath)) {}
  // Where the folder was when it was taken; empty where the system cannot tell.
  const std::wstring& FinalPathWhenHeld() const { return finalPath_; }

  // The last folder a rename was made in, kept open (without delete sharing, so it cannot be
  // renamed, moved or deleted meanwhile) after it was found to lie at or below this folder: the
  // files a reinstallation moves aside come folder by folder, and opening and checking the same
  // folder for each of them cost as much as the rename itself. Let go before any folder is
  // removed, since the handle would keep the removal from happening.
  struct TCheckedFolder {
    std::wstring path;  // as the caller named it
    THandle handle;
    std::wstring finalPath;
  };
  TCheckedFolder& LastRenameFolder() const { return lastRenameFolder_; }
  void LetGoOfRenameFolder() const { lastRenameFolder_ = TCheckedFolder{}; }

 private:
  THandle handle_;
  std::wstring finalPath_;
  mutable TCheckedFolder lastRenameFolder_;
};

// Both from the same file system through handles, so the names are spelt alike: a plain prefix
// comparison at a separator.
bool Below(const std::wstring& path, const std::wstring& folder) {
  return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == L'\\';
}

}  // namespace

void DeleteThroughHandle(void* handle) {
  if (const SetInfoByHandle setInfo = SetInfoFunction()) {
    TDisposition disposition{TRUE};
    setInfo(static_cast<HANDLE>(handle), kFileDispositionInfo, &disposition, sizeof disposition);
  }
}

bool PlainFileThroughHandle(void* handle) {
  const HANDLE h = static_cast<HANDLE>(handle);
  DWORD attributes = 0;
  if (const InfoByHandleEx infoEx = InfoExFunction()) {
    TStandardInfo standard{};
    if (!AttributesThroughHandle(h, attributes) || !infoEx(h, kFileStandardInfo, &standard, sizeof standard)) return false;
    return !(attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) && standard.numberOfLinks == 1;
  }
  BY_HANDLE_FILE_INFORMATION info{};  // Windows XP
  return GetFileInformationByHandle(h, &info) &&
         !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) && info.nNumberOfLinks == 1;
}

bool HandleLiesInside(void* handle, const IHeldFolder& held) {
  // Every held folder on this platform is one it made (no run-time type information here).
  const auto* folder = static_cast<const TWin32HeldFolder*>(&held);
  // Windows XP: no handle tells its path; the checks by name before the act are all there is.
  if (!FinalPathFunction()) return true;
  if (folder->FinalPathWhenHeld().empty()) return false;
  return Below(FinalPath(static_cast<HANDLE>(handle)), folder->FinalPathWhenHeld());
}

namespace {

RemoveOutcome RemoveChecked(const std::string& path, bool folder, const IHeldFolder* held) {
  if (folder && held) static_cast<const TWin32HeldFolder*>(held)->LetGoOfRenameFolder();
  const std::string trimmed = WithoutTrailingBackslash(path);
  // "C:" alone would name the drive's current folder.
  if (trimmed.empty() || trimmed.back() == ':') return RemoveOutcome::Refused;
  const std::wstring wide = ToWide(trimmed);
  DWORD a = 0;
  THandle h = OpenEntry(wide, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, a);
  if (!h.Valid()) {
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? RemoveOutcome::Missing : RemoveOutcome::Refused;
  }
  if ((a & FILE_ATTRIBUTE_REPARSE_POINT) || ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) {
    return RemoveOutcome::NotPlain;
  }
  // A folder on the way swapped for a junction leads the name elsewhere: the handle tells.
  if (held && !HandleLiesInside(h.Get(), *held)) return RemoveOutcome::NotPlain;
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

// NtSetInformationFile with FileRenameInformation, resolved at run time: the new name relative to
// the handle of a folder (RootDirectory), which SetFileInformationByHandle does not pass on as it
// is everywhere (Wine turns its name into a path from the current folder first).
struct TIoStatus {
  union {
    LONG status;
    PVOID pointer;
  };
  ULONG_PTR information;
};
using SetInformationFile = LONG(NTAPI*)(HANDLE, TIoStatus*, PVOID, ULONG, int);
constexpr int kFileRenameInformation = 10;
struct TRenameInformation {
  BOOLEAN replaceIfExists;
  HANDLE rootDirectory;
  ULONG fileNameLength;
  WCHAR fileName[1];
};

SetInformationFile SetInformationFunction() {
  static const auto function = reinterpret_cast<SetInformationFile>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetInformationFile")));
  return function;
}

}  // namespace

RemoveOutcome Win32Platform::RemoveEntry(const std::string& path, bool folder) { return RemoveChecked(path, folder, nullptr); }

RemoveOutcome Win32Platform::RemoveEntryInside(const IHeldFolder& held, const std::string& path, bool folder) {
  return RemoveChecked(path, folder, &held);
}

bool Win32Platform::RenameInside(const IHeldFolder& held, const std::string& from, const std::string& to) {
  const std::string folder = FolderPartAtBackslash(from);
  if (folder.empty() || FolderPartAtBackslash(to) != folder) return false;
  const SetInformationFile setInformation = SetInformationFunction();
  if (!setInformation || !FinalPathFunction()) {
    // Windows XP: by name, after the caller's checks by name.
    return MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), 0) != 0;
  }
  // The folder and the file, each through its own handle, found below the held folder and the file
  // in that very folder; the new name is then given relative to the folder's handle, so no name is
  // resolved again on the way.
  const auto* root = static_cast<const TWin32HeldFolder*>(&held);
  TWin32HeldFolder::TCheckedFolder& checked = root->LastRenameFolder();
  const std::wstring folderPath = ToWide(WithoutTrailingBackslash(folder));
  if (!checked.handle.Valid() || checked.path != folderPath) {
    root->LetGoOfRenameFolder();
    DWORD folderAttributes = 0;
    THandle dir = OpenEntry(folderPath, FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            folderAttributes);
    if (!dir.Valid() || (folderAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return false;
    }
    std::wstring dirPath = FinalPath(dir.Get());
    if (dirPath.empty() || (dirPath != root->FinalPathWhenHeld() && !Below(dirPath, root->FinalPathWhenHeld()))) {
      return false;
    }
    checked = TWin32HeldFolder::TCheckedFolder{folderPath, std::move(dir), std::move(dirPath)};
  }
  const std::wstring& dirPath = checked.finalPath;
  HANDLE dir = checked.handle.Get();
  DWORD fileAttributes = 0;
  THandle file = OpenEntry(ToWide(from), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, fileAttributes);
  if (!file.Valid() || (fileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    return false;
  }
  const std::wstring filePath = FinalPath(file.Get());
  if (!Below(filePath, dirPath) || filePath.find(L'\\', dirPath.size() + 1) != std::wstring::npos) return false;
  const std::wstring name = ToWide(NamePart(to));
  const std::size_t bytes = offsetof(TRenameInformation, fileName) + (name.size() + 1) * sizeof(wchar_t);
  std::vector<unsigned char> buffer(std::max(bytes, sizeof(TRenameInformation)));
  auto* info = reinterpret_cast<TRenameInformation*>(buffer.data());
  info->replaceIfExists = FALSE;
  info->rootDirectory = dir;
  info->fileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::memcpy(buffer.data() + offsetof(TRenameInformation, fileName), name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  TIoStatus status{};
  return setInformation(file.Get(), &status, buffer.data(), static_cast<ULONG>(buffer.size()), kFileRenameInformation) >= 0;
}

bool Win32Platform::RenameReplacing(const std::string& from, const std::string& to) {
  return MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::unique_ptr<IHeldFolder> Win32Platform::HoldFolder(const std::string& path) {
  // Listing access so that the share mode counts; no FILE_SHARE_DELETE, which a rename, a move
  // and a deletion of the folder all need.
  DWORD a = 0;
  THandle h = OpenEntry(ToWide(WithoutTrailingBackslash(path)), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, a);
  if (!h.Valid() || !(a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return nullptr;
  }
  std::wstring finalPath = FinalPath(h.Get());
  return std::make_unique<TWin32HeldFolder>(std::move(h), std::move(finalPath));
}
