// The host registry: the tree semantics and faults that the install-state probe, the registry
// entries and the uninstall processing rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/TestSupport.h"

namespace {

// Uninstall key path without a leading backslash, the form the store's own queries use; registry
// objects get it with a backslash put in front.
const std::string kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

class HostRegistryTest : public SandboxTest {
 protected:
  HostRegistryStore& Store() { return platform_.RegistryStore(); }
  // OpenRegistry can return null (see the last test), in which case no root is set and null comes
  // back; access defaults to write.
  std::unique_ptr<IRegistry> Open(RegRoot root, std::uint32_t access = regaccess::Write) {
    auto reg = Platform().OpenRegistry(access);
    if (reg) reg->SetRoot(root);
    return reg;
  }
};

// Each case writes value v into the same key through a fresh object, replacing the previous case's
// value, and the store is checked for the raw type and bytes. For example, -2 becomes the
// little-endian dword FE FF FF FF, a float becomes the eight bytes of a double, and a string keeps
// its bytes as given with no terminating zero.
TEST_F(HostRegistryTest, WritesEachTypeAsTheSystemStoresIt) {
  struct Case {
    const char* name;
    std::function<void(IRegistry&)> write;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
  };
  std::vector<std::uint8_t> onePointFive(8);
  const double d = 1.5;
  std::memcpy(onePointFive.data(), &d, 8);
  const std::vector<Case> cases = {
      {"string", [](IRegistry& r) { r.WriteString("v", "C:\\App\\\x95\x5C.exe"); }, regtype::String,
       {'C', ':', '\\', 'A', 'p', 'p', '\\', 0x95, 0x5C, '.', 'e', 'x', 'e'}},
      {"integer", [](IRegistry& r) { r.WriteInteger("v", -2); }, regtype::Dword, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"bool true", [](IRegistry& r) { r.WriteBool("v", true); }, regtype::Dword, {1, 0, 0, 0}},
      {"bool false", [](IRegistry& r) { r.WriteBool("v", false); }, regtype::Dword, {0, 0, 0, 0}},
      {"float", [](IRegistry& r) { r.WriteFloat("v", 1.5); }, regtype::Binary, onePointFive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reg = Open(RegRoot::LocalMachine);
    ASSERT_TRUE(reg->OpenKey("\\" + kUninstall + "\\Tool", true));
    c.write(*reg);
    const auto value = Store().Value(RegRoot::LocalMachine, kUninstall + "\\Tool", "v");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, (HostRegValue{c.type, c.data}));
  }
  // Value names match ignoring case: a second write replaces the first and keeps its spelling.
  auto reg = Open(RegRoot::LocalMachine);
  // The key was created as Tool, so opening it as tool without create shows that key names also
  // match ignoring case.
  ASSERT_TRUE(reg->OpenKey(kUninstall + "\\tool", false));
  reg->WriteString("DisplayName", "a");
  reg->WriteString("DISPLAYNAME", "b");
  // v is left over from the loop; the single DisplayName entry keeps the spelling of its first
  // write.
  EXPECT_EQ(Store().ValueNames(RegRoot::LocalMachine, kUninstall + "\\Tool"), (std::vector<std::string>{"v", "DisplayName"}));
  EXPECT_EQ(Store().Value(RegRoot::LocalMachine, kUninstall + "\\TOOL", "displayname")->AsString(), "b");
}

TEST_F(HostRegistryTest, KeysOpenCreateAndDeleteLikeTheSystem) {
  auto reg = Open(RegRoot::LocalMachine);
  // Without create, a missing path fails and creates nothing, not even its first parent.
  EXPECT_FALSE(reg->OpenKey("\\SOFTWARE\\Vendor\\App", false));
  EXPECT_FALSE(Store().KeyExists(RegRoot::LocalMachine, "SOFTWARE"));

  ASSERT_TRUE(reg->OpenKey("\\SOFTWARE\\Vendor\\App", true));  // parents created too
  reg->WriteInteger("Count", 3);
  // Here paths with or without the leading backslash, in any letter case, reach the same keys.
  EXPECT_TRUE(reg->KeyExists("software\\VENDOR"));
  EXPECT_TRUE(reg->KeyExists("\\SOFTWARE\\Vendor\\App"));
  EXPECT_EQ(Store().SubKeys(RegRoot::LocalMachine, "SOFTWARE\\Vendor"), std::vector<std::string>{"App"});
  EXPECT_FALSE(Store().KeyExists(RegRoot::CurrentUser, "SOFTWARE\\Vendor"));  // each root is its own tree
  EXPECT_FALSE(Open(RegRoot::Users)->KeyExists("SOFTWARE\\Vendor"));

  // A key with subkeys is refused, a missing key reports false, and a key holding only values is
  // deleted together with them.
  EXPECT_FALSE(reg->DeleteKey("\\SOFTWARE\\Vendor"));  // it has a subkey
  EXPECT_FALSE(reg->DeleteKey("\\SOFTWARE\\Vendor\\Missing"));
  EXPECT_TRUE(reg->DeleteKey("\\SOFTWARE\\Vendor\\App"));  // with its values
  EXPECT_FALSE(reg->KeyExists("SOFTWARE\\Vendor\\App"));
  EXPECT_TRUE(reg->DeleteKey("SOFTWARE\\Vendor"));
  // The current key is gone: writing to it fails as through a stale handle.
  EXPECT_THROW(reg->WriteInteger("Count", 4), ERegistryError);

  ASSERT_TRUE(reg->OpenKey("SOFTWARE\\Kept", true));
  reg->WriteString("a", "1");
  reg->WriteString("b", "2");
  // Value names match ignoring case, so deleting A removes a; the second delete finds nothing.
  EXPECT_TRUE(reg->DeleteValue("A"));
  EXPECT_FALSE(reg->DeleteValue("a"));
  EXPECT_EQ(Store().ValueNames(RegRoot::LocalMachine, "SOFTWARE\\Kept"), std::vector<std::string>{"b"});
}

TEST_F(HostRegistryTest, WriteFailuresNameTheValue) {
  struct Case {
    const char* name;
    std::function<void(HostSwitches&)> arrange;
    std::uint32_t access;
  };
  const std::vector<Case> cases = {
      {"writes switched off", [](HostSwitches& s) { s.registryWritesFail = true; }, regaccess::Write},
      {"object opened for reading", [](HostSwitches&) {}, regaccess::Read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The switches are copied and restored around each case, so the second case does not inherit
    // the first case's failure switch.
    HostSwitches saved = platform_.Switches();
    c.arrange(platform_.Switches());
    auto reg = Open(RegRoot::CurrentUser, c.access);
    // Creating the key succeeds in both cases; only setting the value throws.
    ASSERT_TRUE(reg->OpenKey("Software\\Probe", true));
    try {
      reg->WriteFloat("Version", 2.0);
      ADD_FAILURE() << "the write succeeded";
    } catch (const ERegistryError& e) {
      EXPECT_STREQ(e.what(), "Failed to set data for 'Version'");
    }
    EXPECT_FALSE(Store().Value(RegRoot::CurrentUser, "Software\\Probe", "Version"));
    platform_.Switches() = saved;
  }
}

TEST_F(HostRegistryTest, SwitchedRightsRefuseTheObjectOrTheNewKeys) {
  // The key is made directly in the store, which the switch below does not govern.
  Store().CreateKey(RegRoot::LocalMachine, kUninstall + "\\Existing");
  // Denies creating keys under the LocalMachine Uninstall key; the switch entry uses the
  // leading-backslash form.
  platform_.Switches().registryCreateDenied.push_back({RegRoot::LocalMachine, "\\" + kUninstall});

  auto reg = Open(RegRoot::LocalMachine);
  EXPECT_FALSE(reg->OpenKey("\\" + kUninstall + "\\temp{0}", true));
  EXPECT_FALSE(Store().KeyExists(RegRoot::LocalMachine, kUninstall + "\\temp{0}"));
  // A failed open leaves no current key behind, so the write cannot land in an earlier one.
  EXPECT_THROW(reg->WriteString("x", "y"), ERegistryError);
  // With no current key, deleting a value reports false instead of throwing.
  EXPECT_FALSE(reg->DeleteValue("x"));
  EXPECT_TRUE(reg->OpenKey("\\" + kUninstall + "\\EXISTING", true));  // existing keys still open
  EXPECT_TRUE(reg->OpenKey("\\SOFTWARE\\Other", true));                // other places are free
  reg->SetRoot(RegRoot::CurrentUser);
  EXPECT_TRUE(reg->OpenKey("\\" + kUninstall + "\\temp{0}", true));  // and other roots

  platform_.Switches().registryAvailable = false;
  // With the registry marked unavailable, the platform hands out no object, so Open would return
  // null as well.
  EXPECT_EQ(Platform().OpenRegistry(regaccess::Write), nullptr);
}

}  // namespace
