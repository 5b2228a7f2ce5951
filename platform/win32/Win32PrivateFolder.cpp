// A folder that only the owner of this process's new objects, the administrators and the system
// may open. An elevated administrator's objects belong to the Administrators group, so the same
// user's unelevated programs cannot put anything into the folder or swap what lies in it.
#include <windows.h>

#include <sddl.h>

#include <memory>
#include <vector>

#include "common/PathParts.h"
#include "common/TextConvert.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Win32Platform.h"

namespace {

// The owner this process gives the objects it creates, as a SID string; empty when unknown.
std::wstring DefaultOwnerSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::wstring();
  THandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenOwner, nullptr, 0, &size);
  if (size == 0) return std::wstring();
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenOwner, buffer.data(), size, &size)) return std::wstring();
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner, &text)) return std::wstring();
  std::wstring sid(text);
  LocalFree(text);
  return sid;
}

struct LocalFreeDeleter {
  void operator()(void* p) const { LocalFree(p); }
};

}  // namespace

std::string Win32Platform::CreatePrivateFolder(const std::string& parent, const std::string& prefix) {
  const std::wstring owner = DefaultOwnerSid();
  if (owner.empty()) return std::string();
  // Protected (no inherited entries), full control for the owner, the administrators (BA) and the
  // system (SY), inherited by the files created inside.
  const std::wstring sddl = L"D:P(A;OICI;FA;;;" + owner + L")(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &raw, nullptr)) {
    return std::string();
  }
  std::unique_ptr<void, LocalFreeDeleter> descriptor(raw);
  SECURITY_ATTRIBUTES security{sizeof security, raw, FALSE};
  const std::string base = WithTrailingBackslash(parent) + prefix;
  DWORD seed = GetTickCount() ^ GetCurrentProcessId() << 16;
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    const std::string path = base + HexText((seed + static_cast<DWORD>(attempt)) & 0xFFFFF);
    // CreateDirectory never takes an existing folder: a name someone prepared is passed over.
    if (CreateDirectoryW(ToWide(path).c_str(), &security)) return path + "\\";
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
  }
  return std::string();
}
