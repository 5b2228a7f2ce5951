/*
 * Keeps an in-memory registry as one tree of Node objects per root, each value held as a
 * HostRegValue of type code and bytes, and wraps it in HostRegistry, which implements IRegistry.
 * Every store operation splits the key path with SplitKey and walks down from the root node by
 * case-folded child name, so different spellings of the same path reach the same node.
 * HostRegistry holds only a root, an optional current key path and references to the shared store
 * and switches. Writes go to the key chosen by OpenKey, while reads and key checks take a path
 * relative to the root. The switches can refuse key creation under given prefixes, refuse writes
 * by name or fail every write, and the access mask must carry the SetValue bit for writes and
 * value deletes.
 */
#include "platform/host/HostRegistry.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/uAnsiLowerCase.h"
#include "platform/host/HostPlatform.h"

namespace {

// Empty parts are dropped, so "\Software\\App\" gives {"Software", "App"} and an empty key gives
// no parts, which makes Find return the root node itself.
std::vector<std::string> SplitKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i < key.size();) {
    const std::size_t len = CharLengthAt(key, i);
    // Only a one-byte character is tested, so a backslash byte inside a multibyte character stays
    // in the part.
    if (len == 1 && key[i] == '\\') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part.append(key, i, len);
    }
    i += len;
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// Uses the enumerator's numeric value as the index into roots_, which holds one node for each
// value from 0 up to DynData.
std::size_t RootIndex(RegRoot root) { return static_cast<std::size_t>(root); }
constexpr std::size_t kRootCount = static_cast<std::size_t>(RegRoot::DynData) + 1;

}  // namespace

HostRegValue HostRegValue::String(const std::string& text) { return {regtype::String, {text.begin(), text.end()}}; }

HostRegValue HostRegValue::Dword(std::int32_t value) {
  // Always exactly 4 bytes, which is the size AsDword insists on.
  HostRegValue v{regtype::Dword, std::vector<std::uint8_t>(4)};
  PutU32(v.data.data(), static_cast<std::uint32_t>(value));
  return v;
}

HostRegValue HostRegValue::Double(double value) {
  // Stored as Binary holding the double's in-memory bytes, sizeof(double) of them, which AsDouble
  // copies back.
  HostRegValue v{regtype::Binary, std::vector<std::uint8_t>(sizeof value)};
  std::memcpy(v.data.data(), &value, sizeof value);
  return v;
}

std::string HostRegValue::AsString() const {
  if (type != regtype::String) throw std::logic_error("registry value is not a string");
  return std::string(data.begin(), data.end());
}

std::int32_t HostRegValue::AsDword() const {
  // Binary data of any other length, or a Dword of the wrong size, is refused rather than
  // truncated or padded.
  if (type != regtype::Dword || data.size() != 4) throw std::logic_error("registry value is not a DWORD");
  return static_cast<std::int32_t>(GetU32(data.data()));
}

double HostRegValue::AsDouble() const {
  if (type != regtype::Binary || data.size() != sizeof(double)) {
    throw std::logic_error("registry value is not the 8 bytes of a double");
  }
  double value;
  std::memcpy(&value, data.data(), sizeof value);
  return value;
}

struct HostRegistryStore::Node {
  std::string name;
  // Kept in insertion order; a name keeps the spelling it was first given, and lookups compare
  // case-folded names one by one.
  std::vector<std::pair<std::string, HostRegValue>> values;
  std::vector<std::unique_ptr<Node>> children;

  // Linear scan that folds both names on every comparison; the first match wins.
  Node* Child(const std::string& part) const {
    const std::string folded = FoldCase(part);
    for (const auto& c : children) {
      if (FoldCase(c->name) == folded) return c.get();
    }
    return nullptr;
  }
  std::pair<std::string, HostRegValue>* FindValue(const std::string& valueName) {
    const std::string folded = FoldCase(valueName);
    for (auto& v : values) {
      if (FoldCase(v.first) == folded) return &v;
    }
    return nullptr;
  }
};

HostRegistryStore::HostRegistryStore() {
  for (std::size_t i = 0; i < kRootCount; ++i) roots_.push_back(std::make_unique<Node>());
}

HostRegistryStore::~HostRegistryStore() = default;

HostRegistryStore::Node* HostRegistryStore::Find(RegRoot root, const std::string& key) const {
  Node* node = roots_[RootIndex(root)].get();
  for (const std::string& part : SplitKey(key)) {
    node = node->Child(part);
    if (!node) return nullptr;
  }
  return node;
}

bool HostRegistryStore::KeyExists(RegRoot root, const std::string& key) const { return Find(root, key) != nullptr; }

void HostRegistryStore::CreateKey(RegRoot root, const std::string& key) {
  Node* node = roots_[RootIndex(root)].get();
  for (const std::string& part : SplitKey(key)) {
    Node* child = node->Child(part);
    if (!child) {
      // A new child takes the spelling of the part that created it, and later paths of a different
      // case reuse it.
      node->children.push_back(std::make_unique<Node>());
      child = node->children.back().get();
      child->name = part;
    }
    node = child;
  }
}

bool HostRegistryStore::DeleteKey(RegRoot root, const std::string& key) {
  const std::vector<std::string> parts = SplitKey(key);
  // An empty or all-separator key would name the root itself, which is never deleted.
  if (parts.empty()) return false;
  Node* parent = roots_[RootIndex(root)].get();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    parent = parent->Child(parts[i]);
    if (!parent) return false;
  }
  Node* node = parent->Child(parts.back());
  // Only a leaf may go; erasing its unique_ptr frees the node together with its values.
  if (!node || !node->children.empty()) return false;
  std::erase_if(parent->children, [node](const std::unique_ptr<Node>& c) { return c.get() == node; });
  return true;
}

std::optional<HostRegValue> HostRegistryStore::Value(RegRoot root, const std::string& key,
                                                     const std::string& name) const {
  Node* node = Find(root, key);
  if (!node) return std::nullopt;
  auto* v = node->FindValue(name);
  if (!v) return std::nullopt;
  return v->second;
}

bool HostRegistryStore::SetValue(RegRoot root, const std::string& key, const std::string& name, HostRegValue value) {
  Node* node = Find(root, key);
  if (!node) return false;
  if (auto* v = node->FindValue(name)) {
    // Replacing keeps the stored name's first spelling and its place in the order.
    v->second = std::move(value);
  } else {
    node->values.emplace_back(name, std::move(value));
  }
  return true;
}

bool HostRegistryStore::DeleteValue(RegRoot root, const std::string& key, const std::string& name) {
  Node* node = Find(root, key);
  if (!node) return false;
  auto* v = node->FindValue(name);
  if (!v) return false;
  // The pointer's offset from data() is the element's index.
  node->values.erase(node->values.begin() + (v - node->values.data()));
  return true;
}

std::vector<std::string> HostRegistryStore::ValueNames(RegRoot root, const std::string& key) const {
  std::vector<std::string> names;
  if (Node* node = Find(root, key)) {
    for (const auto& v : node->values) names.push_back(v.first);
  }
  return names;
}

std::vector<std::string> HostRegistryStore::SubKeys(RegRoot root, const std::string& key) const {
  std::vector<std::string> names;
  if (Node* node = Find(root, key)) {
    for (const auto& c : node->children) names.push_back(c->name);
  }
  return names;
}

bool RegKeyWithin(const std::string& key, const std::string& prefix) {
  const std::vector<std::string> k = SplitKey(key), p = SplitKey(prefix);
  // An empty prefix has no parts and so holds every key; "Software\App\X" lies within
  // "software\APP" part by part.
  if (p.size() > k.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (FoldCase(k[i]) != FoldCase(p[i])) return false;
  }
  return true;
}

namespace {

class HostRegistry final : public IRegistry {
 public:
  HostRegistry(HostRegistryStore& store, const HostSwitches& switches, std::uint32_t access)
      : store_(store), switches_(switches), access_(access) {}

  void SetRoot(RegRoot root) override { root_ = root; }

  bool OpenKey(const std::string& key, bool canCreate) override {
    // Cleared first so that a failed open leaves no current key and later writes throw.
    current_.reset();
    if (!store_.KeyExists(root_, key)) {
      if (!canCreate) return false;
      for (const HostRegKeyPath& denied : switches_.registryCreateDenied) {
        // Only denied entries under the same root count, and a denied prefix also blocks every key
        // below it.
        if (denied.root == root_ && RegKeyWithin(key, denied.key)) return false;
      }
      store_.CreateKey(root_, key);
    }
    // The path is kept as given and looked up again on each write, so a key deleted after opening
    // makes the write fail.
    current_ = HostRegKeyPath{root_, key};
    return true;
  }

  void CloseKey() override { current_.reset(); }

  // Like DeleteKey and ReadString, this works on a path from root_ and needs neither an open key
  // nor any access bit.
  bool KeyExists(const std::string& key) override { return store_.KeyExists(root_, key); }

  bool DeleteKey(const std::string& key) override { return store_.DeleteKey(root_, key); }

  bool DeleteValue(const std::string& name) override {
    // Refused silently, returning false, with no key open or without the SetValue access bit.
    return current_ && (access_ & regaccess::SetValue) && store_.DeleteValue(current_->root, current_->key, name);
  }

  void WriteString(const std::string& name, const std::string& value) override {
    Write(name, HostRegValue::String(value));
  }
  void WriteInteger(const std::string& name, std::int32_t value) override { Write(name, HostRegValue::Dword(value)); }
  // Stored as the Dword 1 or 0.
  void WriteBool(const std::string& name, bool value) override { Write(name, HostRegValue::Dword(value ? 1 : 0)); }
  void WriteFloat(const std::string& name, double value) override { Write(name, HostRegValue::Double(value)); }
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) override {
    const std::optional<HostRegValue> value = store_.Value(root_, key, name);
    // A wrong type or more than 32768 bytes reads as absent instead of throwing.
    if (!value || value->type != regtype::String || value->data.size() > 32768) return std::nullopt;
    return value->AsString();
  }

 private:
  void Write(const std::string& name, HostRegValue value) {
    // A deleted current key fails here as the system's stale handle does.
    const bool denied = std::any_of(switches_.registryWriteDenied.begin(), switches_.registryWriteDenied.end(),
                                    [&](const std::string& d) { return FoldCase(d) == FoldCase(name); });
    // SetValue is reached only after every check passes, so a refused write never changes the
    // store.
    const bool ok = current_ && !switches_.registryWritesFail && !denied && (access_ & regaccess::SetValue) &&
                    store_.SetValue(current_->root, current_->key, name, std::move(value));
    if (!ok) throw ERegistryError("Failed to set data for '" + name + "'");
  }

  HostRegistryStore& store_;
  const HostSwitches& switches_;
  std::uint32_t access_;
  // SetRoot changes only where later paths start; an open key keeps the root it was opened under.
  RegRoot root_ = RegRoot::CurrentUser;
  std::optional<HostRegKeyPath> current_;
};

}  // namespace

std::unique_ptr<IRegistry> MakeHostRegistry(HostRegistryStore& store, const HostSwitches& switches,
                                            std::uint32_t access) {
  // The object keeps references to store and switches, so both must outlive it.
  return std::make_unique<HostRegistry>(store, switches, access);
}
