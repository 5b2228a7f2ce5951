// The registry object on Windows: keys opened and created with the object's access mask.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/win32/Cp932.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Win32Platform.h"

namespace {

// Values outside the enum fall back to HKEY_CURRENT_USER, the root a new object also starts with.
HKEY RootKey(RegRoot root) {
  switch (root) {
    case RegRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::Users: return HKEY_USERS;
    case RegRoot::PerformanceData: return HKEY_PERFORMANCE_DATA;
    case RegRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegRoot::DynData: return HKEY_DYN_DATA;
  }
  return HKEY_CURRENT_USER;
}

// The key path as the system takes it: relative to the root, so without the leading "\" that
// the program may write to mark it absolute.
std::wstring SubKey(const std::string& key) { return ToWide(!key.empty() && key[0] == '\\' ? key.substr(1) : key); }

// Writes and DeleteValue go to current_, the one key OpenKey left open; KeyExists, DeleteKey and
// ReadString work on root_ with a key path of their own, whatever is open, and only OpenKey asks
// for access_.
class Win32Registry final : public IRegistry {
 public:
  explicit Win32Registry(REGSAM access) : access_(access) {}

  void SetRoot(RegRoot root) override { root_ = RootKey(root); }

  // The previous key is closed first, so after a failed open nothing is open and writes throw
  // until a later OpenKey succeeds.
  bool OpenKey(const std::string& key, bool canCreate) override {
    current_.Close();
    HKEY opened = nullptr;
    LONG rc;
    if (canCreate) {
      rc = RegCreateKeyExW(root_, SubKey(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr, &opened,
                           nullptr);
    } else {
      rc = RegOpenKeyExW(root_, SubKey(key).c_str(), 0, access_, &opened);
    }
    if (rc != ERROR_SUCCESS) return false;
    current_ = TRegKey(opened);
    return true;
  }

  void CloseKey() override { current_.Close(); }

  bool KeyExists(const std::string& key) override {
    // Asked with read rights only: a key this user may not open for writing still exists.
    HKEY opened = nullptr;
    const LONG rc = RegOpenKeyExW(root_, SubKey(key).c_str(), 0, KEY_QUERY_VALUE, &opened);
    // owned closes the key on return; only the result code matters.
    TRegKey owned(rc == ERROR_SUCCESS ? opened : nullptr);
    return rc == ERROR_SUCCESS || rc == ERROR_ACCESS_DENIED;
  }

  // RegDeleteKeyW removes only a key without subkeys; for such a key it gives false.
  bool DeleteKey(const std::string& key) override { return RegDeleteKeyW(root_, SubKey(key).c_str()) == ERROR_SUCCESS; }

  bool DeleteValue(const std::string& name) override {
    return current_.Valid() && RegDeleteValueW(current_.Get(), ToWide(name).c_str()) == ERROR_SUCCESS;
  }

  void WriteString(const std::string& name, const std::string& value) override {
    const std::wstring wide = ToWide(value);
    // The size counts the terminator: "ab" is 3 characters, 6 bytes.
    Write(name, REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  }
  void WriteInteger(const std::string& name, std::int32_t value) override {
    // Negative values are stored as their two's-complement bits: -1 becomes 0xFFFFFFFF.
    const DWORD data = static_cast<DWORD>(value);
    Write(name, REG_DWORD, &data, sizeof data);
  }
  void WriteBool(const std::string& name, bool value) override { WriteInteger(name, value ? 1 : 0); }
  // The double's raw 8 bytes, stored as binary in the machine's byte order.
  void WriteFloat(const std::string& name, double value) override {
    BYTE data[sizeof value];
    std::memcpy(data, &value, sizeof value);
    Write(name, REG_BINARY, data, sizeof data);
  }

  std::optional<std::string> ReadString(const std::string& key, const std::string& name) override {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root_, SubKey(key).c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return std::nullopt;
    const TRegKey owned(opened);
    const std::wstring valueName = ToWide(name);
    DWORD type = 0;
    DWORD size = 0;
    // Values above kLongestText bytes, or of a type other than REG_SZ or REG_EXPAND_SZ, give
    // nullopt; REG_EXPAND_SZ text comes back unexpanded.
    if (RegQueryValueExW(opened, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size > kLongestText) {
      return std::nullopt;
    }
    // Room for a terminator the stored bytes may lack; the size may change between the calls.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(opened, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return std::nullopt;
    }
    // got counts bytes and may include the stored terminator: "ab" stored as 6 bytes in a
    // 4-character buffer becomes 3 characters, and stripping the trailing nul leaves "ab".
    text.resize(std::min<std::size_t>(text.size(), got / sizeof(wchar_t)));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return FromWide(text);
  }

 private:
  // Without an open key the write counts as ERROR_INVALID_HANDLE; every failure throws
  // ERegistryError naming the value.
  void Write(const std::string& name, DWORD type, const void* data, std::size_t size) {
    const LONG rc = current_.Valid() ? RegSetValueExW(current_.Get(), ToWide(name).c_str(), 0, type,
                                                      static_cast<const BYTE*>(data), static_cast<DWORD>(size))
                                     : ERROR_INVALID_HANDLE;
    if (rc != ERROR_SUCCESS) throw ERegistryError("Failed to set data for '" + name + "'");
  }

  // 32768 bytes, so at most 16384 UTF-16 units of text.
  static constexpr DWORD kLongestText = 32768;

  REGSAM access_;
  HKEY root_ = HKEY_CURRENT_USER;
  TRegKey current_;
};

}  // namespace

// Each call gives a fresh object starting at HKEY_CURRENT_USER with no key open.
std::unique_ptr<IRegistry> Win32Platform::OpenRegistry(std::uint32_t access) {
  return std::make_unique<Win32Registry>(access);
}
