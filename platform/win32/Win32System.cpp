// Drives, clock, version, texts and rights on Windows.
#include <windows.h>

#include <ntsecapi.h>
#include <objbase.h>
#include <sddl.h>

#include <memory>
#include <vector>

#include "platform/win32/Cp932.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Win32Platform.h"

namespace {

[[noreturn]] void FailWith(DWORD code) { throw EOSError(SystemErrorMessage(code), code); }

struct SidFree {
  void operator()(PSID sid) const { FreeSid(sid); }
};

}  // namespace

int Win32Platform::DriveType(const std::string& root) { return static_cast<int>(GetDriveTypeW(ToWide(root).c_str())); }

std::uint32_t Win32Platform::LogicalDrives() { return GetLogicalDrives(); }

std::int64_t Win32Platform::DiskFree(int driveNumber) {
  if (driveNumber < 0 || driveNumber > 26) return -1;
  std::wstring root;
  if (driveNumber > 0) root = {static_cast<wchar_t>(L'A' + driveNumber - 1), L':', L'\\'};
  // The bytes this user may still write, which is what an installation can use under a quota.
  ULARGE_INTEGER available, total, free;
  if (!GetDiskFreeSpaceExW(root.empty() ? nullptr : root.c_str(), &available, &total, &free)) return -1;
  return static_cast<std::int64_t>(available.QuadPart);
}

std::uint32_t Win32Platform::SetErrorMode(std::uint32_t mode) { return ::SetErrorMode(mode); }

std::uint32_t Win32Platform::TickCount() { return GetTickCount(); }

TLocalTime Win32Platform::LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void Win32Platform::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

OsVersion Win32Platform::Version() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  OsVersion v;
  if (GetVersionExW(&info)) {
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.platformId = info.dwPlatformId;
  }
  return v;
}

bool Win32Platform::SameTextLocale(const std::string& a, const std::string& b) {
  const std::wstring wa = ToWide(a), wb = ToWide(b);
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                        static_cast<int>(wb.size())) == CSTR_EQUAL;
}

namespace {

class Win32NamedLock final : public INamedLock {
 public:
  explicit Win32NamedLock(THandle mutex) : mutex_(std::move(mutex)) {}

 private:
  THandle mutex_;  // the system drops the lock when the last handle to the mutex closes
};

}  // namespace

std::unique_ptr<INamedLock> Win32Platform::HoldNamedLock(const std::string& name, std::string* where) {
  // In the global namespace, so that runs in other sessions (another user's, say) see it too;
  // where that namespace is not open to this process, in the session's own.
  const std::wstring wide = ToWide(name);
  SetLastError(ERROR_SUCCESS);
  THandle mutex(CreateMutexW(nullptr, FALSE, (L"Global\\" + wide).c_str()));
  DWORD error = GetLastError();
  if (where) *where = "Global\\";
  if (!mutex.Valid() && error != ERROR_ACCESS_DENIED) {
    SetLastError(ERROR_SUCCESS);
    mutex = THandle(CreateMutexW(nullptr, FALSE, (L"Local\\" + wide).c_str()));
    error = GetLastError();
    if (where) *where = "Local\\";
  }
  // A mutex that exists already, or one another user made that this one may not open, is
  // another run's.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) return nullptr;
  // No mutex at all (the system is out of handles, say): the run goes on unguarded rather than
  // being refused for a run that does not exist.
  return std::make_unique<Win32NamedLock>(std::move(mutex));
}

namespace {

class Win32NamedSignal final : public INamedSignal {
 public:
  explicit Win32NamedSignal(THandle event) : event_(std::move(event)) {}
  void Raise() override { SetEvent(event_.Get()); }
  HANDLE Handle() const { return event_.Get(); }

 private:
  THandle event_;
};

}  // namespace

namespace {

struct LocalFreeDeleter {
  void operator()(void* p) const { LocalFree(p); }
};

// The SID of the user this process runs as, from its token, as a SID string; empty when unknown.
std::wstring TokenUserSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::wstring();
  THandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return std::wstring();
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return std::wstring();
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return std::wstring();
  std::wstring sid(text);
  LocalFree(text);
  return sid;
}

}  // namespace

std::unique_ptr<INamedSignal> Win32Platform::CreateNamedSignal(const std::string& name) {
  const std::wstring user = TokenUserSid();
  if (user.empty()) return nullptr;
  // Protected, one entry: all access for this user and for nobody else.
  const std::wstring sddl = L"D:P(A;;GA;;;" + user + L")";
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &raw, nullptr)) {
    return nullptr;
  }
  const std::unique_ptr<void, LocalFreeDeleter> descriptor(raw);
  SECURITY_ATTRIBUTES security{sizeof security, raw, FALSE};
  // Manual reset: once raised it stays raised, whoever looks later.
  SetLastError(ERROR_SUCCESS);
  THandle event(CreateEventW(&security, TRUE, FALSE, (L"Local\\" + ToWide(name)).c_str()));
  // One that exists already was made by someone else, with access of their choosing, and may have
  // been raised before anything happened: no signal at all is safer than that one.
  if (!event.Valid() || GetLastError() == ERROR_ALREADY_EXISTS) return nullptr;
  return std::make_unique<Win32NamedSignal>(std::move(event));
}

std::unique_ptr<INamedSignal> Win32Platform::OpenNamedSignal(const std::string& name) {
  THandle event(OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, (L"Local\\" + ToWide(name)).c_str()));
  if (!event.Valid()) return nullptr;
  return std::make_unique<Win32NamedSignal>(std::move(event));
}

void* SignalHandleOf(INamedSignal& signal) { return static_cast<Win32NamedSignal&>(signal).Handle(); }

std::uint32_t Win32Platform::ProcessId() { return GetCurrentProcessId(); }

bool Win32Platform::WaitForProcessEnd(std::uint32_t processId, std::uint32_t timeoutMs) {
  const THandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process.Valid()) return true;  // gone already (or never there)
  return WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0;
}

std::string Win32Platform::NewGuid() {
  GUID guid;
  const HRESULT hr = CoCreateGuid(&guid);
  if (FAILED(hr)) FailWith(static_cast<DWORD>(hr));
  wchar_t text[39];
  StringFromGUID2(guid, text, 39);
  return FromWide(text);
}

void Win32Platform::RandomBytes(void* buffer, std::size_t count) {
  // RtlGenRandom (advapi32's SystemFunction036): the generator behind CryptGenRandom, without a
  // provider context to acquire and release, on every Windows the program runs on.
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const ULONG part = count > 0x10000 ? 0x10000 : static_cast<ULONG>(count);
    if (!RtlGenRandom(bytes, part)) FailWith(ERROR_GEN_FAILURE);
    bytes += part;
    count -= part;
  }
}

std::optional<std::string> Win32Platform::EnvironmentValue(const std::string& name) {
  const std::wstring wideName = ToWide(name);
  SetLastError(ERROR_SUCCESS);
  const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (needed == 0) {
    // An empty value also answers 0, without the "not found" error.
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(needed, L'\0');
  const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
  if (got == 0 || got >= needed) return std::nullopt;  // removed or grown between the two calls
  value.resize(got);
  return FromWide(value);
}

bool Win32Platform::TokenHasGroup(std::uint32_t groupRid) {
  // The group list of an ordinary token fits in 1024 bytes; a token that needs more fails the
  // same way as one that cannot be read.
  alignas(TOKEN_GROUPS) BYTE buffer[1024];
  {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) FailWith(GetLastError());
    THandle token(raw);
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenGroups, buffer, sizeof buffer, &size)) FailWith(GetLastError());
  }
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID raw = nullptr;
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, groupRid, 0, 0, 0, 0, 0, 0, &raw)) {
    FailWith(GetLastError());
  }
  const std::unique_ptr<void, SidFree> group(raw);
  // Every listed group counts, whatever its attributes: an administrator whose token marks the
  // group for deny checks only is still an administrator of this machine.
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer);
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    if (EqualSid(groups->Groups[i].Sid, group.get())) return true;
  }
  return false;
}
