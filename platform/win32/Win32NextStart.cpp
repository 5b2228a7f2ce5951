// Files replaced at the next start, records of that taken back, and the Restart Manager's list of
// the applications that hold files open.
#include <windows.h>
#include <restartmanager.h>

#include <vector>

#include "common/PendingRenames.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Win32Platform.h"

namespace {

// The registry key and value where the system keeps the renames and deletions it will carry out at
// the next start; CancelAtRestart edits that value directly.
constexpr wchar_t kSessionManagerKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingValue[] = L"PendingFileRenameOperations";
// Far above what a machine collects between two starts; a longer list is left alone.
constexpr DWORD kLongestPendingList = 4u << 20;

// The path as the system writes it into its list: the full path behind "\??\".
std::u16string NtPathOf(const std::string& path) {
  const std::wstring wide = ToWide(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // GetFullPathNameW returns the length needed, terminator included, when the buffer is too small,
  // so a path longer than MAX_PATH gets a second call with exactly that room.
  if (n >= full.size()) {
    full.assign(n + 1, L'\0');
    n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  // On success n counts the characters without the terminator; any n that does not fit, including
  // 0 from a failure, leaves full empty, so only the prefix remains.
  full.resize(n < full.size() ? n : 0);
  const std::wstring nt = L"\\??\\" + full;
  // Copied one unit at a time, since wchar_t and char16_t both hold UTF-16 code units on Windows.
  return std::u16string(nt.begin(), nt.end());
}

// The Restart Manager's functions, from the system's own folder only, resolved at run time
// (Vista and later).
struct TRestartManager {
  using StartSession = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
  using RegisterResources = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
  using GetList = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, LPDWORD);
  using Shutdown = DWORD(WINAPI*)(DWORD, ULONG, RM_WRITE_STATUS_CALLBACK);
  using Restart = DWORD(WINAPI*)(DWORD, DWORD, RM_WRITE_STATUS_CALLBACK);
  using EndSession = DWORD(WINAPI*)(DWORD);

  HMODULE module = nullptr;
  StartSession start = nullptr;
  RegisterResources registerResources = nullptr;
  GetList getList = nullptr;
  Shutdown shutdown = nullptr;
  Restart restart = nullptr;
  EndSession end = nullptr;

  // Each member stays null when the system folder cannot be read, the DLL does not load or an
  // export is missing; Complete() tells callers whether every one of the six functions resolved.
  TRestartManager() {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    module = LoadLibraryW((std::wstring(system, n) + L"\\rstrtmgr.dll").c_str());
    if (!module) return;
    start = Resolve<StartSession>("RmStartSession");
    registerResources = Resolve<RegisterResources>("RmRegisterResources");
    getList = Resolve<GetList>("RmGetList");
    shutdown = Resolve<Shutdown>("RmShutdown");
    restart = Resolve<Restart>("RmRestart");
    end = Resolve<EndSession>("RmEndSession");
  }
  // The library stays loaded for the object's lifetime, so the resolved pointers can be called
  // only while it lives.
  ~TRestartManager() {
    if (module) FreeLibrary(module);
  }
  TRestartManager(const TRestartManager&) = delete;
  TRestartManager& operator=(const TRestartManager&) = delete;
  bool Complete() const { return start && registerResources && getList && shutdown && restart && end; }

 private:
  template <typename F>
  F Resolve(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};

// Wraps one Restart Manager session whose files were already registered; it owns both the session
// and the TRestartManager whose functions it calls, and ends the session when destroyed.
class TWin32FilesInUse final : public IFilesInUse {
 public:
  TWin32FilesInUse(std::unique_ptr<TRestartManager> rm, DWORD session) : rm_(std::move(rm)), session_(session) {}
  ~TWin32FilesInUse() override { rm_->end(session_); }
  TWin32FilesInUse(const TWin32FilesInUse&) = delete;
  TWin32FilesInUse& operator=(const TWin32FilesInUse&) = delete;

  std::optional<std::vector<TFileHolder>> Holders() override {
    std::vector<RM_PROCESS_INFO> info;
    UINT needed = 0;
    UINT count = 0;
    DWORD reasons = 0;
    // The list may grow between the two calls; a few tries, then the system cannot tell.
    for (int attempt = 0; attempt < 4; ++attempt) {
      // count carries in the room offered and comes back with the entries filled; the first pass
      // offers none, so with no holders it succeeds at once with an empty list, and otherwise
      // ERROR_MORE_DATA reports the number in needed.
      count = static_cast<UINT>(info.size());
      const DWORD result = rm_->getList(session_, &needed, &count, info.empty() ? nullptr : info.data(), &reasons);
      if (result == ERROR_SUCCESS) {
        std::vector<TFileHolder> holders;
        // Bounded by both counts so that a reported count never reads past the vector; names that
        // do not convert exactly to code page 932 are kept in their converted form.
        for (UINT i = 0; i < count && i < info.size(); ++i) {
          bool exact = true;
          holders.push_back({FromWide(info[i].strAppName, exact), info[i].Process.dwProcessId, info[i].bRestartable != 0});
        }
        return holders;
      }
      if (result != ERROR_MORE_DATA) break;
      // Four slots of slack for processes that start holding the files before the next call:
      // needed = 3 gives room for 7.
      info.resize(needed + 4);
    }
    return std::nullopt;
  }

  bool CloseHolders() override { return rm_->shutdown(session_, 0, nullptr) == ERROR_SUCCESS; }

  // Restarts the applications that CloseHolders shut down and that registered for restart; its
  // result is not checked.
  void RestartClosed() override { rm_->restart(session_, 0, nullptr); }

 private:
  std::unique_ptr<TRestartManager> rm_;
  DWORD session_;
};

}  // namespace

// The system records the pair in PendingFileRenameOperations and replaces the target at the next
// start; recording it normally needs write access to HKEY_LOCAL_MACHINE.
bool Win32Platform::ReplaceAtRestart(const std::string& from, const std::string& to) {
  return MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

// Takes back a pending replacement for from by editing the system's list itself; true only when an
// entry was found and the shortened list was written back or the value deleted.
bool Win32Platform::CancelAtRestart(const std::string& from) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  bool removed = false;
  DWORD type = 0;
  DWORD size = 0;
  // The first query only learns the type and the size in bytes; anything but a multi-string, or a
  // list longer than kLongestPendingList, is left alone and gives false.
  if (RegQueryValueExW(key, kPendingValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ &&
      size <= kLongestPendingList) {
    // One extra zeroed wchar_t, so the list ends in a terminator even if the stored bytes lack
    // one.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) ==
            ERROR_SUCCESS &&
        type == REG_MULTI_SZ) {
      // got is in bytes: 12 bytes become 6 UTF-16 units.
      const std::u16string list(data.begin(), data.begin() + got / sizeof(wchar_t));
      const std::u16string left = WithoutPendingOperation(list, NtPathOf(from), removed);
      if (removed) {
        // Nothing left but the list's end: the value goes, as the system leaves none behind either.
        const bool empty = left.find_first_not_of(u'\0') == std::u16string::npos;
        const LSTATUS written =
            empty ? RegDeleteValueW(key, kPendingValue)
                  : RegSetValueExW(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(left.data()),
                                   static_cast<DWORD>(left.size() * sizeof(char16_t)));
        removed = written == ERROR_SUCCESS;
      }
    }
  }
  RegCloseKey(key);
  return removed;
}

// Returns null when the library or one of its functions is missing, the session does not start or
// the files cannot be registered; otherwise the returned object owns the session.
std::unique_ptr<IFilesInUse> Win32Platform::WatchFilesInUse(const std::vector<std::string>& files) {
  auto rm = std::make_unique<TRestartManager>();
  if (!rm->Complete()) return nullptr;
  DWORD session = 0;
  // The session key needs room for CCH_RM_SESSION_KEY characters plus the terminator, though it is
  // not used afterwards.
  WCHAR sessionKey[CCH_RM_SESSION_KEY + 1] = {};
  if (rm->start(&session, 0, sessionKey) != ERROR_SUCCESS) return nullptr;
  std::vector<std::wstring> wide;
  for (const std::string& f : files) wide.push_back(ToWide(f));
  // Pointers are taken only once wide is complete, since growing wide could move its strings and
  // leave names dangling; wide must also outlive the registration call.
  std::vector<LPCWSTR> names;
  for (const std::wstring& w : wide) names.push_back(w.c_str());
  if (rm->registerResources(session, static_cast<UINT>(names.size()), names.data(), 0, nullptr, 0, nullptr) !=
      ERROR_SUCCESS) {
    // No TWin32FilesInUse exists yet to end the session, so it is ended here.
    rm->end(session);
    return nullptr;
  }
  return std::make_unique<TWin32FilesInUse>(std::move(rm), session);
}
