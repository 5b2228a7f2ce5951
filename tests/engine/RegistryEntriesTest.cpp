// The registry phase: what it writes under the product's uninstall key, what it records, and how
// each refusal of the registry ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/RegistryEntries.h"
#include "engine/UninstallRecord.h"
#include "tests/engine/FinishTestSupport.h"

namespace {

// The key path keeps its leading backslash; this same text is the key's name in the store and the
// third field of the key's record line, and it is where KeyName=KitTool leads.
const std::string kKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KitTool";
// A key line has three comma fields: "reg", the root's name and the key path. ValueLine adds the
// value name as a fourth field, so the default value's line, ValueLine(""), ends in a bare comma.
const std::string kKeyLine = "reg,HKEY_LOCAL_MACHINE," + kKey;
std::string ValueLine(const std::string& name) { return kKeyLine + "," + name; }

// What an earlier phase left in the record; the phase must only append.
const std::vector<std::string> kEarlier = {"sub,", "file,UnInstall.exe", "file,App.exe,0"};

// Each test writes its settings through the FinishTest helpers and then calls Run. The assertions
// look only at what was appended after kEarlier, at the registry store and at the notices.
class RegistryEntriesTest : public FinishTest {
 protected:
  std::optional<HostRegValue> Value(const std::string& name) {
    return platform_.RegistryStore().Value(RegRoot::LocalMachine, kKey, name);
  }
  // The record is reset to kEarlier on every call, so a loop over cases can call Run again and
  // again without lines piling up. The result is WriteRegistryEntries' own: false after any
  // refusal, true when nothing was refused, including when nothing was written at all.
  bool Run() {
    record_ = kEarlier;
    TFinishContext context = Context();
    context.installedBytes = installedBytes_;
    return WriteRegistryEntries(context, record_);
  }
  // This stays 0 unless a case sets it, which is why EstimatedSize reads Dword(0) in most tests.
  std::int64_t installedBytes_ = 0;
  std::vector<std::string> Recorded(std::initializer_list<std::string> lines) {
    std::vector<std::string> all = kEarlier;
    all.insert(all.end(), lines);
    return all;
  }
  std::vector<std::string> record_;
};

TEST_F(RegistryEntriesTest, WritesEveryTypeAndRecordsTheKeyBeforeItsValuesInEntryOrder) {
  // Registry10 and Registry11 are missing, yet Registry12 is still read, so a gap does not end the
  // scan. Registry31 is read and Registry32 is not, so the entries run from 0 to 31. "FLOAT" and
  // "String" show that the type is matched in any letter case, and "%%%dir" that the folder token
  // is too.
  Settings(
      "KeyName=KitTool\r\n"
      "Registry0=string,UninstallString,\"%%%DIR\\UnInstall.exe\" /x\r\n"
      "Registry1=integer,Negative,-2\r\n"
      "Registry2=integer,NotANumber,12abc\r\n"
      "Registry3=bool,On,tRuE\r\n"
      "Registry4=bool,Off,yes\r\n"
      "Registry5=float,Half,1.5\r\n"
      "Registry6=\r\n"                    // empty: skipped
      "Registry7=string,TwoFields\r\n"    // fewer than three fields: skipped
      "Registry8=dword,Unknown,1\r\n"     // unknown type: nothing written or recorded
      "Registry9=FLOAT,Garbage,1.5.2\r\n"
      "Registry12=String,,default %%%dir\r\n"
      "Registry31=string,Last,31,ignored field\r\n"
      "Registry32=string,Never,32\r\n");
  ASSERT_TRUE(Run());
  // The key comes first, then the entries in number order, then the installer's own
  // QuietUninstallString and EstimatedSize. That is eleven value lines, which matches the count of
  // eleven stored names below.
  EXPECT_EQ(record_, Recorded({kKeyLine, ValueLine("UninstallString"), ValueLine("Negative"), ValueLine("NotANumber"),
                               ValueLine("On"), ValueLine("Off"), ValueLine("Half"), ValueLine("Garbage"), ValueLine(""),
                               ValueLine("Last"), ValueLine("QuietUninstallString"), ValueLine("EstimatedSize")}));
  EXPECT_EQ(Value("UninstallString"), HostRegValue::String("\"C:\\Apps\\Tool\\UnInstall.exe\" /x"));
  EXPECT_EQ(Value("Negative"), HostRegValue::Dword(-2));
  // An integer takes all of its text or nothing: "12abc" gives 0, not 12.
  EXPECT_EQ(Value("NotANumber"), HostRegValue::Dword(0));
  EXPECT_EQ(Value("On"), HostRegValue::Dword(1));
  // Only "true" in some letter case turns a bool on; "yes" is off.
  EXPECT_EQ(Value("Off"), HostRegValue::Dword(0));
  EXPECT_EQ(Value("Half"), HostRegValue::Double(1.5));
  // A float that does not read as a whole number, here "1.5.2", is still written, as 0.
  EXPECT_EQ(Value("Garbage"), HostRegValue::Double(0));
  EXPECT_EQ(Value(""), HostRegValue::String("default C:\\Apps\\Tool"));
  EXPECT_EQ(Value("Last"), HostRegValue::String("31"));
  EXPECT_FALSE(Value("Unknown"));
  EXPECT_FALSE(Value("Never"));
  // Eleven values: the nine written from the settings plus the two the installer adds.
  EXPECT_EQ(platform_.RegistryStore().ValueNames(RegRoot::LocalMachine, kKey).size(), 11u);
  EXPECT_TRUE(notices_.empty());
}

TEST_F(RegistryEntriesTest, WithoutAnEntryToWriteNeitherTheKeyIsMadeNorAnythingRecorded) {
  // Each entry here is skipped, by an unknown type, too few fields or a number past 31. The
  // creation refusal below would show up as a notice if anything tried to make the key, so the
  // empty notice list proves that no attempt was made.
  Settings("KeyName=KitTool\r\nRegistry0=dword,Unknown,1\r\nRegistry1=string,TwoFields\r\nRegistry32=string,Never,32\r\n");
  // Were the key's creation refused, an entry that tried it would be told.
  platform_.Switches().registryCreateDenied.push_back({RegRoot::LocalMachine, kKey});
  // Having nothing to write counts as success, and even the installer's own values are left out
  // when no entry was written.
  EXPECT_TRUE(Run());
  EXPECT_EQ(record_, kEarlier);
  EXPECT_TRUE(notices_.empty());
  EXPECT_FALSE(platform_.RegistryStore().KeyExists(RegRoot::LocalMachine, kKey));
}

TEST_F(RegistryEntriesTest, NoRegistryAccessShowsErrorAdminiAndTouchesNothing) {
  Settings("KeyName=KitTool\r\nRegistry0=string,A,a\r\n");
  // With the registry unavailable, the phase fails at once with one "no rights" notice and touches
  // neither the key nor the record.
  platform_.Switches().registryAvailable = false;
  EXPECT_FALSE(Run());
  EXPECT_EQ(record_, kEarlier);
  EXPECT_EQ(notices_, (std::vector<Notice>{{"no rights", "OK"}}));
  EXPECT_FALSE(platform_.RegistryStore().KeyExists(RegRoot::LocalMachine, kKey));
}

TEST_F(RegistryEntriesTest, OnlyWhatIsWrittenIsRecordedAndEachRefusalIsToldAndReported) {
  Settings("KeyName=KitTool\r\nRegistry0=string,A,a\r\nRegistry1=bool,Refused,true\r\nRegistry2=string,C,c\r\n");
  const std::vector<Notice> once = {{"registry failed", "OK"}};
  // The installer's own values follow the settings' entries, written and recorded alike.
  const std::string quiet = ValueLine("QuietUninstallString"), size = ValueLine("EstimatedSize");
  const struct Case {
    const char* name;
    std::function<void(HostRegistryStore&, HostSwitches&)> arrange;
    bool everyValue;
    std::vector<std::string> recorded;  // after the earlier phases' lines
    std::vector<Notice> notices;
    std::vector<std::string> stored;  // the key's values afterwards
  } cases[] = {
      {"all written", nullptr, true, {kKeyLine, ValueLine("A"), ValueLine("Refused"), ValueLine("C"), quiet, size}, {},
       {"A", "Refused", "C", "QuietUninstallString", "EstimatedSize"}},
      // One notice for the key, not one per entry that would have gone into it.
      {"key cannot be created", [](HostRegistryStore&, HostSwitches& s) {
         // The refusal names an ancestor of the key, "SOFTWARE\\Microsoft" without a leading
         // backslash, and that is enough to stop the key being made. There is one notice, no line
         // at all, and Run returns false.
         s.registryCreateDenied.push_back({RegRoot::LocalMachine, "SOFTWARE\\Microsoft"});
       }, false, {}, once, {}},
      {"key there from before, creation refused", [](HostRegistryStore& r, HostSwitches& s) {
         // A key that is already there is opened instead of made, so the creation refusal does not
         // matter. Everything is written and the key is recorded as if it were new.
         r.CreateKey(RegRoot::LocalMachine, kKey);
         s.registryCreateDenied.push_back({RegRoot::LocalMachine, "SOFTWARE"});
       }, true, {kKeyLine, ValueLine("A"), ValueLine("Refused"), ValueLine("C"), quiet, size}, {},
       {"A", "Refused", "C", "QuietUninstallString", "EstimatedSize"}},
      {"one value refused", [](HostRegistryStore&, HostSwitches& s) { s.registryWriteDenied.push_back("refused"); },
       false, {kKeyLine, ValueLine("A"), ValueLine("C"), quiet, size}, once,
       {"A", "C", "QuietUninstallString", "EstimatedSize"}},
      // The key itself was made, so it is recorded for the uninstaller to remove.
      {"every value refused", [](HostRegistryStore&, HostSwitches& s) { s.registryWritesFail = true; }, false,
       {kKeyLine}, std::vector<Notice>(5, once[0]), {}},
  };
  // Each case starts with no key and default switches; arrange runs only after that reset, so one
  // case's refusals cannot leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.RegistryStore().DeleteKey(RegRoot::LocalMachine, kKey);
    platform_.Switches() = HostSwitches{};
    if (c.arrange) c.arrange(platform_.RegistryStore(), platform_.Switches());
    notices_.clear();
    EXPECT_EQ(Run(), c.everyValue);
    // Skipping the kEarlier.size() lines that Run put back leaves only what this phase appended.
    std::vector<std::string> recorded(record_.begin() + static_cast<std::ptrdiff_t>(kEarlier.size()), record_.end());
    EXPECT_EQ(recorded, c.recorded);
    EXPECT_EQ(notices_, c.notices);
    // The stored names are compared in order, and they match the order in which they were written.
    EXPECT_EQ(platform_.RegistryStore().ValueNames(RegRoot::LocalMachine, kKey), c.stored);
    // Every key line in the record names a key that is there.
    EXPECT_EQ(platform_.RegistryStore().KeyExists(RegRoot::LocalMachine, kKey), !c.recorded.empty());
  }
}

TEST_F(RegistryEntriesTest, CommasOutsideBracketsShiftTheFieldsAndInsideThemDoNot) {
  Settings(
      "KeyName={1A2B,3C}\r\n"
      "Registry0=string,Name,with,comma\r\n"
      "Registry1=string,{Braced,Name},x\r\n"
      "Registry2=string,Quoted,\"a,b\"\r\n");
  // With KeyName={1A2B,3C}, the comma inside the braces stays part of the key name.
  ASSERT_TRUE(Run());
  const std::string key = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{1A2B,3C}";
  // Six lines: the key line, three values, then QuietUninstallString and EstimatedSize. At offset
  // +2 is the {Braced,Name} line, because the key line sits at +0 and Name at +1.
  ASSERT_EQ(record_.size(), kEarlier.size() + 6);
  // The brace-enclosed key name keeps the key line at three fields and the value lines at four.
  const record::Line keyLine = record::ParseRecordLine(record_[kEarlier.size()]);
  EXPECT_EQ(keyLine.fields, (std::vector<std::string>{"reg", "HKEY_LOCAL_MACHINE", key}));
  EXPECT_EQ(record::ParseRecordLine(record_[kEarlier.size() + 2]).fields.back(), "{Braced,Name}");
  const HostRegistryStore& store = platform_.RegistryStore();
  // "with,comma" splits at its comma, and the extra field "comma" is dropped like any field past
  // the third.
  EXPECT_EQ(store.Value(RegRoot::LocalMachine, key, "Name"), HostRegValue::String("with"));
  EXPECT_EQ(store.Value(RegRoot::LocalMachine, key, "{Braced,Name}"), HostRegValue::String("x"));
  // The quotes hold their comma inside the field and are themselves kept in the value.
  EXPECT_EQ(store.Value(RegRoot::LocalMachine, key, "Quoted"), HostRegValue::String("\"a,b\""));
}

// The values the system's list of programs and package managers read: added unless the settings
// write them (any letter case), the version only when the settings name one.
TEST_F(RegistryEntriesTest, TheProductsOwnValuesAreAddedUnlessTheSettingsWriteThem) {
  // Registry0 is always present, so every case records the key line and DisplayName before what is
  // added.
  const std::string entries = "KeyName=KitTool\r\nRegistry0=string,DisplayName,Kit Tool\r\n";
  const struct Case {
    const char* name;
    std::string settings;
    std::int64_t bytes;
    std::vector<std::string> added;  // value lines after the settings' one
    // For each case, nullopt means the value must be absent from the store.
    std::optional<HostRegValue> version, quiet, size;
  } cases[] = {
      {"version, quiet removal and size added", entries + "ProductVersion=2.1.0\r\n", 1025,
       {ValueLine("DisplayVersion"), ValueLine("QuietUninstallString"), ValueLine("EstimatedSize")},
       HostRegValue::String("2.1.0"), HostRegValue::String("\"C:\\Apps\\Tool\\UnInstall.exe\" /S"),
       HostRegValue::Dword(2)},  // KiB rounded up
      {"no version set: none written", entries, 0, {ValueLine("QuietUninstallString"), ValueLine("EstimatedSize")},
       std::nullopt, HostRegValue::String("\"C:\\Apps\\Tool\\UnInstall.exe\" /S"), HostRegValue::Dword(0)},
      {"the settings' own win", entries + "ProductVersion=2.1.0\r\nRegistry1=string,displayversion,2.1 beta\r\n"
                                            "Registry2=string,QUIETUNINSTALLSTRING,x /quiet\r\n"
                                            "Registry3=integer,EstimatedSize,7\r\n", 1 << 20,
       {ValueLine("displayversion"), ValueLine("QUIETUNINSTALLSTRING"), ValueLine("EstimatedSize")},
       HostRegValue::String("2.1 beta"), HostRegValue::String("x /quiet"), HostRegValue::Dword(7)},
      {"a size past 2 TiB stays the largest number", entries, std::int64_t{1} << 52,
       {ValueLine("QuietUninstallString"), ValueLine("EstimatedSize")}, std::nullopt,
       HostRegValue::String("\"C:\\Apps\\Tool\\UnInstall.exe\" /S"), HostRegValue::Dword(0x7FFFFFFF)},
  };
  // The key is deleted before each case, so a DisplayVersion left by one case cannot satisfy the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.RegistryStore().DeleteKey(RegRoot::LocalMachine, kKey);
    Settings(c.settings);
    // For example, 1025 bytes is just over 1 KiB and rounds up to 2. 1<<52 bytes is 2^42 KiB,
    // beyond 0x7FFFFFFF, so it is held at 0x7FFFFFFF.
    installedBytes_ = c.bytes;
    ASSERT_TRUE(Run());
    std::vector<std::string> expected = {kKeyLine, ValueLine("DisplayName")};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(std::vector<std::string>(record_.begin() + static_cast<std::ptrdiff_t>(kEarlier.size()), record_.end()),
              expected);
    // The lookup for "DisplayVersion" finds the settings' "displayversion", so in these cases the
    // store matches value names without regard to letter case.
    EXPECT_EQ(Value("DisplayVersion"), c.version);
    EXPECT_EQ(Value("QuietUninstallString"), c.quiet);
    EXPECT_EQ(Value("EstimatedSize"), c.size);
  }
}

// The whole text must be a number. Spaces around it are allowed, but a tab is not. A result that
// rounds past the largest double ("1e400", or "...159e308") gives 0, as does anything that rounds
// below the smallest denormal.
TEST(DecimalFraction, ReadsTheSettingsNumberFormAndGivesZeroForAnythingElse) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5},  {" -2.25e1 ", -22.5}, {"+.5", 0.5}, {"5.", 5},    {"1E-2", 0.01}, {"0", 0},
      {"1,5", 0},    {"abc", 0},           {"", 0},      {".", 0},     {"-", 0},       {"1e", 0},
      {"1e+", 0},    {"1.5x", 0},          {"1 5", 0},   {"1e400", 0}, {"inf", 0},     {"nan", 0},
      {"0x10", 0},   {"\t1", 0},
      // Correctly rounded at the edges: the largest number, the smallest denormal, and below it.
      {"1.7976931348623157e308", 1.7976931348623157e308}, {"1.7976931348623159e308", 0},
      {"4.9e-324", 4.9e-324}, {"2.4703282292062327e-324", 0}, {"0.1", 0.1},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecimalFraction(c.text), c.value);
  }
  EXPECT_TRUE(std::signbit(DecimalFraction("-0")));
  // An underflow to zero loses its minus sign, while a written "-0" keeps it.
  EXPECT_FALSE(std::signbit(DecimalFraction("-1e-400")));
}

TEST_F(RegistryEntriesTest, SelectRootKeyKnowsTheSevenRootsAndKeepsTheRootForOthers) {
  const struct {
    const char* name;
    RegRoot root;
    bool known;
  } cases[] = {
      {"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine, true},   {"hkey_classes_root", RegRoot::ClassesRoot, true},
      {"HKEY_CURRENT_USER", RegRoot::CurrentUser, true},     {"HKEY_USERS", RegRoot::Users, true},
      {"HKEY_PERFORMANCE_DATA", RegRoot::PerformanceData, true}, {"Hkey_Current_Config", RegRoot::CurrentConfig, true},
      {"HKEY_DYN_DATA", RegRoot::DynData, true},             {"HKLM", RegRoot::CurrentUser, false},
      {"HKEY_LOCAL_MACHINE ", RegRoot::CurrentUser, false},
  };
  // Each case opens its own Probe key, so a key left by an earlier case can never make KeyExists
  // pass.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto registry = Platform().OpenRegistry(regaccess::Write);  // a fresh object starts at HKEY_CURRENT_USER
    // Root names match in any letter case but are neither trimmed nor abbreviated. For an unknown
    // name the call returns false and the root stays at HKEY_CURRENT_USER, which is where the key
    // below then appears.
    EXPECT_EQ(SelectRootKey(*registry, c.name), c.known);
    const std::string key = "Probe" + std::to_string(n++);
    ASSERT_TRUE(registry->OpenKey(key, true));
    EXPECT_TRUE(platform_.RegistryStore().KeyExists(c.root, key));
  }
}

}  // namespace
