// The host's registry: one tree of keys per root, in memory. Key and value names match ignoring
// (ASCII) case as on Windows; a key path is split at "\" on Shift-JIS character boundaries, and
// empty parts (a leading "\", a doubled or trailing one) are passed over. Values keep their
// system type and bytes; strings are kept as their Shift-JIS bytes without a terminator.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Value types as the system numbers them.
namespace regtype {
constexpr std::uint32_t String = 1;  // REG_SZ
constexpr std::uint32_t Binary = 3;  // REG_BINARY
constexpr std::uint32_t Dword = 4;   // REG_DWORD
}  // namespace regtype

struct HostRegKeyPath {
  RegRoot root = RegRoot::CurrentUser;
  std::string key;
};

struct HostRegValue {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;

  static HostRegValue String(const std::string& text);
  static HostRegValue Dword(std::int32_t value);
  static HostRegValue Double(double value);
  // The data read as the type's natural form; std::logic_error when type or size do not fit.
  std::string AsString() const;
  std::int32_t AsDword() const;
  double AsDouble() const;
  bool operator==(const HostRegValue&) const = default;
};

class HostRegistryStore {
 public:
  HostRegistryStore();
  ~HostRegistryStore();
  HostRegistryStore(const HostRegistryStore&) = delete;
  HostRegistryStore& operator=(const HostRegistryStore&) = delete;

  bool KeyExists(RegRoot root, const std::string& key) const;
  // Creates the key and its missing parents.
  void CreateKey(RegRoot root, const std::string& key);
  // Deletes a key with its values; false when it is missing, is a root, or has subkeys (the system
  // deletes only keys without subkeys).
  bool DeleteKey(RegRoot root, const std::string& key);
  std::optional<HostRegValue> Value(RegRoot root, const std::string& key, const std::string& name) const;
  // Sets a value of an existing key; false when the key is missing.
  bool SetValue(RegRoot root, const std::string& key, const std::string& name, HostRegValue value);
  bool DeleteValue(RegRoot root, const std::string& key, const std::string& name);
  // Names as first written, in the order they were first written; empty for a missing key.
  std::vector<std::string> ValueNames(RegRoot root, const std::string& key) const;
  std::vector<std::string> SubKeys(RegRoot root, const std::string& key) const;

 private:
  struct Node;
  Node* Find(RegRoot root, const std::string& key) const;
  std::vector<std::unique_ptr<Node>> roots_;
};

// True when key lies at or below prefix (both paths as above, compared ignoring case).
bool RegKeyWithin(const std::string& key, const std::string& prefix);

struct HostSwitches;
// The registry object of HostPlatform::OpenRegistry; it works on store and obeys switches.
std::unique_ptr<IRegistry> MakeHostRegistry(HostRegistryStore& store, const HostSwitches& switches,
                                            std::uint32_t access);
