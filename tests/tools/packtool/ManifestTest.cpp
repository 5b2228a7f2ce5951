/*
 * Runs packtool manifest on an installer built from the sample Data folder and checks the three
 * YAML files it writes against the settings, against options that replace derived values, and
 * against the errors that stop it. A small YAML reader reads only the subset the command should
 * write and throws on anything else, so output that strays from that subset fails too. The fixture
 * copies the sample Data tree and writes a bare program. Each test edits the settings file, then
 * must call BuildInstaller before Manifest, since the manifest compares the installer with the
 * Data folder it is given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/Sha256.h"
#include "settings/MessageTable.h"
#include "tests/PeWriter.h"
#include "tests/TestSupport.h"
#include "tools/packtool/Packtool.h"

namespace {

// --- A reader of the YAML that packtool manifest writes, and nothing more --------------------
// Mappings and sequences by two-blank indentation, "- " items, plain and single-quoted scalars,
// comment lines. Anything else fails the test, so a manifest that leaves this subset is caught.
// Bounded: at most kMaxLines lines, kMaxDepth levels.
struct YamlNode {
  // Set only for a scalar; a node read as a mapping fills keys and values, one read as a sequence
  // fills list, and the other members stay empty.
  std::string scalar;
  // A mapping's keys and their values, in the order written (two lists: a pair would need the
  // node's type complete inside its own definition).
  std::vector<std::string> keys;
  std::vector<YamlNode> values;
  std::vector<YamlNode> list;

  // Searches the keys in written order. An absent key records a nonfatal test failure and returns
  // a shared placeholder whose scalar is "<missing>", so chained lookups such as
  // doc["E"].list[0]["G"] fail one check instead of crashing.
  const YamlNode& operator[](const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return values[i];
    }
    static const YamlNode missing{"<missing>", {}, {}, {}};
    ADD_FAILURE() << "no key " << key;
    return missing;
  }
  std::vector<std::string> Keys() const { return keys; }
  // Keeps keys and values aligned by index; Entry refuses a duplicate key before calling this, so
  // nothing here checks for one.
  void Add(const std::string& key, YamlNode value) {
    keys.push_back(key);
    values.push_back(std::move(value));
  }
};

// The constructor splits the text into kept lines, and Document then parses them once. Block and
// Entry advance the shared cursor at_ as they consume lines, and every parse error is thrown as
// std::runtime_error.
class YamlReader {
 public:
  // Counted over kept lines, but the check runs for every line read, so once 1000 lines are kept,
  // any further line throws, even a blank one.
  static constexpr std::size_t kMaxLines = 1000;
  // Depth grows by one for each nested block and for each mapping inside a sequence item; Block
  // throws when the depth passes 8.
  static constexpr int kMaxDepth = 8;

  explicit YamlReader(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (lines_.size() == kMaxLines) throw std::runtime_error("more than 1000 lines");
      // The indent is the count of leading blanks. An all-blank line gives npos and is skipped, as
      // is a line whose first non-blank character is "#".
      const std::size_t indent = line.find_first_not_of(' ');
      if (indent == std::string::npos || line[indent] == '#') continue;
      // getline splits on LF only, so a CRLF text leaves a CR at each line's end and is refused
      // here; line.back() is defined because an all-blank line was skipped above.
      if (line.find('\t') != std::string::npos || line.back() == '\r') throw std::runtime_error("tab or CR: " + line);
      lines_.push_back({indent, line.substr(indent)});
    }
  }
  // Parses the top level at indent 0. A line left unconsumed means the top block ended early, for
  // example on a "- " item after mapping keys at the same indent.
  YamlNode Document() {
    YamlNode node = Block(0, 0);
    if (at_ != lines_.size()) throw std::runtime_error("stray line: " + lines_[at_].text);
    return node;
  }

 private:
  struct Line {
    std::size_t indent;
    std::string text;
  };

  // Accepts a plain scalar as it stands, or a single-quoted one with doubled quotes. For example,
  // 'x: ''y''' gives x, colon, blank, then a quote from the first doubled pair, y, a quote from
  // the second pair, and the final lone quote ends the value: x: 'y'.
  static std::string Scalar(const std::string& raw) {
    if (raw.empty()) throw std::runtime_error("empty value");
    if (raw.front() != '\'') {
      // Plain scalars are the schema's words, numbers, switches and hashes: nothing YAML would read
      // as anything but the text itself (no indicator first, no ": " or " #" inside, no blank at
      // either end).
      if (std::string("-?:,[]{}#&*!|>'\"%@`").find(raw.front()) != std::string::npos ||
          raw.find(": ") != std::string::npos || raw.find(" #") != std::string::npos || raw.back() == ' ') {
        throw std::runtime_error("plain scalar that needs quotes: " + raw);
      }
      return raw;
    }
    std::string value;
    for (std::size_t i = 1; i < raw.size(); ++i) {
      if (raw[i] != '\'') {
        value += raw[i];
      } else if (i + 1 < raw.size() && raw[i + 1] == '\'') {
        value += '\'';
        ++i;
      } else if (i + 1 == raw.size()) {
        return value;
      } else {
        throw std::runtime_error("text after a closing quote: " + raw);
      }
    }
    // Reached when no lone closing quote appears, as in 'open, where the loop runs out of
    // characters.
    throw std::runtime_error("unclosed quote: " + raw);
  }

  // A mapping's "key: value" or "key:" (its block follows, deeper or as a sequence at its level).
  void Entry(std::size_t indent, const std::string& text, YamlNode& into, int depth) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) throw std::runtime_error("no key: " + text);
    const std::string key = text.substr(0, colon);
    for (const std::string& known : into.keys) {
      if (known == key) throw std::runtime_error("key twice: " + key);
    }
    // A bare "key:" must be followed by a deeper block, or by a "- " sequence at the same indent.
    // "A:\nB: 1" throws, because B sits at A's indent and is no sequence item.
    if (colon + 1 == text.size()) {
      if (at_ == lines_.size() || lines_[at_].indent < indent) throw std::runtime_error("no block for " + key);
      const bool sequenceHere = lines_[at_].indent == indent && lines_[at_].text.rfind("- ", 0) == 0;
      if (lines_[at_].indent == indent && !sequenceHere) throw std::runtime_error("no block for " + key);
      into.Add(key, Block(lines_[at_].indent, depth + 1));
      return;
    }
    // "A:x" is refused; a value must start after a colon and one blank.
    if (text[colon + 1] != ' ') throw std::runtime_error("no blank after the colon: " + text);
    into.Add(key, YamlNode{Scalar(text.substr(colon + 2)), {}, {}, {}});
  }

  // The first line at the cursor decides whether the block is a sequence or a mapping. The loop
  // takes lines at exactly this indent while that kind holds. A change of kind ends the block and
  // leaves the line to the caller.
  YamlNode Block(std::size_t indent, int depth) {
    if (depth > kMaxDepth) throw std::runtime_error("too deep");
    YamlNode node;
    const bool sequence = at_ < lines_.size() && lines_[at_].text.rfind("- ", 0) == 0;
    while (at_ < lines_.size() && lines_[at_].indent == indent) {
      const std::string text = lines_[at_].text;
      if ((text.rfind("- ", 0) == 0) != sequence) break;
      ++at_;
      if (!sequence) {
        Entry(indent, text, node, depth);
        continue;
      }
      const std::string item = text.substr(2);
      // An item with no ": " inside and no ":" at its end is a scalar. "- F: 3" holds a mapping
      // instead.
      if (item.find(": ") == std::string::npos && item.back() != ':') {
        node.list.push_back(YamlNode{Scalar(item), {}, {}, {}});
        continue;
      }
      // A mapping inside the item: its first entry on the dash's line, the others two deeper.
      YamlNode mapping;
      // The item's keys line up two columns past the dash ("  - F: 3" then "    G: 'h'"), so its
      // first entry is read at indent + 2 and one level deeper.
      Entry(indent + 2, item, mapping, depth + 1);
      // Further keys of the item follow at indent + 2; the next "- " at that indent, or any other
      // indent, ends the item.
      while (at_ < lines_.size() && lines_[at_].indent == indent + 2 && lines_[at_].text.rfind("- ", 0) != 0) {
        const std::string more = lines_[at_++].text;
        Entry(indent + 2, more, mapping, depth + 1);
      }
      node.list.push_back(mapping);
    }
    // A deeper line left after the block is indented wrongly, as in "A: 1\n   B: 2", where B is
    // three blanks in under a scalar.
    if (at_ < lines_.size() && lines_[at_].indent > indent) throw std::runtime_error("bad indent: " + lines_[at_].text);
    return node;
  }

  // Only the kept lines, with their leading blanks stripped and their indent stored beside them.
  std::vector<Line> lines_;
  // Index of the next line not yet consumed, shared by Block and Entry.
  std::size_t at_ = 0;
};

YamlNode ReadYaml(const std::vector<std::uint8_t>& bytes) {
  return YamlReader(std::string(bytes.begin(), bytes.end())).Document();
}

TEST(ManifestYamlReader, ReadsTheSubsetAndRefusesTheRest) {
  const YamlNode doc = YamlReader(
                           "# c\nA: 'x: ''y'''\nB:\n  - 1\n  - 2\nC:\n  D: /S\nE:\n  - F: 3\n    G: 'h'\n")
                           .Document();
  EXPECT_EQ(doc["A"].scalar, "x: 'y'");
  ASSERT_EQ(doc["B"].list.size(), 2u);
  EXPECT_EQ(doc["B"].list[1].scalar, "2");
  EXPECT_EQ(doc["C"]["D"].scalar, "/S");
  EXPECT_EQ(doc["E"].list[0]["G"].scalar, "h");
  // Each input breaks one rule: ": " in a plain scalar, an unclosed quote, a key twice, a bare key
  // with no block, text after a closing quote, "#" as a plain scalar's first character, and a line
  // indented under a scalar.
  for (const char* bad : {"A: x: y\n", "A: 'open\n", "A: 1\nA: 2\n", "A:\nB: 1\n", "A: 'x'y'\n", "A: #\n",
                          "A: 1\n   B: 2\n"}) {
    EXPECT_THROW(YamlReader(bad).Document(), std::runtime_error) << bad;
  }
}

// --- The command ------------------------------------------------------------------------------

const std::string kUrl = "https://downloads.example.com/sample/1.0.0/Installer.exe";

class ManifestTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    std::filesystem::create_directories(Path("tree"));
    std::filesystem::copy(std::string(KIT_SOURCE_DIR) + "/examples/Data", Path("tree/Data"),
                          std::filesystem::copy_options::recursive);
    // A program without a pack. Its false argument is what the x64 test sets to true to get an x64
    // architecture.
    WriteFile("bare.exe", testpe::Program(4096, false));
  }
  // Clears the captured streams, so that after each run err_ holds only that run's messages.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunPacktool(args, out_, err_);
  }
  std::string Settings() {
    const std::vector<std::uint8_t> bytes = ReadFile("tree/Data/Share/MessageData.dat");
    return std::string(bytes.begin(), bytes.end());
  }
  void SetSettings(const std::string& text) { WriteFile("tree/Data/Share/MessageData.dat", text); }
  // Replaces the one line that starts with prefix (the whole line) by line; empty removes it.
  void SetLine(const std::string& prefix, const std::string& line) {
    // Searching for CRLF followed by the prefix matches the prefix only at a line's start, and
    // never on the file's first line. The replacement runs through that line's CRLF, so an empty
    // line removes the whole line.
    std::string text = Settings();
    const std::size_t at = text.find("\r\n" + prefix);
    ASSERT_NE(at, std::string::npos) << prefix;
    const std::size_t end = text.find("\r\n", at + 2);
    text.replace(at + 2, end + 2 - (at + 2), line.empty() ? "" : line + "\r\n");
    SetSettings(text);
  }
  // Must run again after each settings edit, since the manifest refuses an installer built from
  // settings other than the Data folder's.
  void BuildInstaller() {
    ASSERT_EQ(Run({"build", "--program", Path("bare.exe"), "--data", Path("tree"), "-o", Path("Installer.exe"), "--force"}),
              0)
        << err_.str();
  }
  int Manifest(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"manifest", Path("Installer.exe"), "--data", Path("tree"), "--url", kUrl,
                                     "--license", "Proprietary", "-o", Path("out")};
    // The extra options go after the standard ones.
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  std::ostringstream out_, err_;
};

// The uninstall key's string values as the sample's settings write them: the test's own reading
// of "RegistryN=string,Name,Text" lines, and the product's version, which the installation writes
// as DisplayVersion when no such line does.
std::map<std::string, std::string> KeyValues(const TMessageTable& settings) {
  std::map<std::string, std::string> values;
  // DisplayVersion starts from ProductVersion; a string Registry line that names DisplayVersion
  // overwrites it in the loop below.
  if (!settings.Value("ProductVersion").empty()) values["DisplayVersion"] = settings.Value("ProductVersion");
  // Registry0 to Registry31; a number without a line gives an empty value, which the "string,"
  // test skips.
  for (int n = 0; n < 32; ++n) {
    const std::string line = settings.Value("Registry" + std::to_string(n));
    // "string,DisplayName,O'Neil #1: Tools" gives the name between the first two commas and
    // everything after the second comma, commas included. Lines of other kinds, such as
    // "integer,...", are left out.
    const std::size_t first = line.find(','), second = line.find(',', first + 1);
    if (line.rfind("string,", 0) == 0) values[line.substr(first + 1, second - first - 1)] = line.substr(second + 1);
  }
  return values;
}

TEST_F(ManifestTest, TheSampleManifestDescribesItsInstallerAndTheSettings) {
  BuildInstaller();
  ASSERT_EQ(Manifest(), 0) << err_.str();

  // The names of the files follow the identifier: Publisher.KeyName, blanks left out.
  const std::string id = std::string("\xE3\x82\xB5\xE3\x83\xB3\xE3\x83\x97\xE3\x83\xAB\xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A\xE7\xA4\xBE") +
                         ".SampleApp";  // サンプル株式会社.SampleApp
  // The three files the command writes: the version, the installer and the default locale.
  const YamlNode version = ReadYaml(ReadFile("out/" + id + ".yaml"));
  const YamlNode installer = ReadYaml(ReadFile("out/" + id + ".installer.yaml"));
  const YamlNode locale = ReadYaml(ReadFile("out/" + id + ".locale.ja-JP.yaml"));

  // Every field against the settings, turned into UTF-8 here through the host terminal's conversion.
  const TMessageTable settings(Settings());
  std::map<std::string, std::string> key;
  for (const auto& [name, sjis] : KeyValues(settings)) {
    // The settings' bytes are converted with the host's terminal conversion, so they compare
    // directly with the manifest's UTF-8 text.
    key[name] = Platform().TerminalText(sjis, false);  // the host's terminal text is UTF-8
  }
  // Asserted first, because key[...] inserts an empty string for an absent name, which would let
  // the later comparisons check against empty text.
  ASSERT_EQ(key["DisplayVersion"], "1.0.0");
  const std::map<std::string, std::string> expectedEntry = {{"DisplayName", key["DisplayName"]},
                                                            {"Publisher", key["Publisher"]},
                                                            {"DisplayVersion", key["DisplayVersion"]},
                                                            {"ProductCode", settings.Value("KeyName")}};
  ASSERT_EQ(installer["AppsAndFeaturesEntries"].list.size(), 1u);
  const YamlNode& entry = installer["AppsAndFeaturesEntries"].list[0];
  // Comparing the key counts also catches an extra field in the entry, which the per-name loop
  // alone would miss.
  EXPECT_EQ(entry.Keys().size(), expectedEntry.size());
  for (const auto& [name, value] : expectedEntry) EXPECT_EQ(entry[name].scalar, value) << name;
  EXPECT_EQ(installer["ProductCode"].scalar, "SampleApp");

  // The header fields are shared by all three files.
  for (const YamlNode* doc : {&version, &installer, &locale}) {
    EXPECT_EQ((*doc)["PackageIdentifier"].scalar, id);
    EXPECT_EQ((*doc)["PackageVersion"].scalar, "1.0.0");
    EXPECT_EQ((*doc)["ManifestVersion"].scalar, "1.12.0");
  }
  EXPECT_EQ(version["ManifestType"].scalar, "version");
  EXPECT_EQ(version["DefaultLocale"].scalar, "ja-JP");
  EXPECT_EQ(locale["ManifestType"].scalar, "defaultLocale");
  EXPECT_EQ(locale["PackageLocale"].scalar, "ja-JP");
  EXPECT_EQ(locale["Publisher"].scalar, key["Publisher"]);
  EXPECT_EQ(locale["PackageName"].scalar, key["DisplayName"]);
  EXPECT_EQ(locale["License"].scalar, "Proprietary");
  EXPECT_EQ(locale["ShortDescription"].scalar, key["Comments"]);  // holds ": ", which the quotes keep

  // The installer: its hash against the file, the switches of the unattended installation, the
  // exit codes and what each means.
  EXPECT_EQ(installer["ManifestType"].scalar, "installer");
  ASSERT_EQ(installer["Installers"].list.size(), 1u);
  const YamlNode& file = installer["Installers"].list[0];
  // The hash is taken over the built installer's bytes as they stand on disk and compared in hex.
  EXPECT_EQ(file["InstallerSha256"].scalar, HexDigest([&] {
              const std::vector<std::uint8_t> bytes = ReadFile("Installer.exe");
              return TSha256::Of(bytes.data(), bytes.size());
            }()));
  EXPECT_EQ(file["InstallerUrl"].scalar, kUrl);
  EXPECT_EQ(file["Architecture"].scalar, "x86");
  EXPECT_EQ(installer["InstallerType"].scalar, "exe");
  EXPECT_EQ(installer["Scope"].scalar, "machine");
  EXPECT_EQ(installer["ElevationRequirement"].scalar, "elevationRequired");
  const std::map<std::string, std::string> switches = {
      {"Silent", "/S"}, {"SilentWithProgress", "/S"}, {"InstallLocation", "/D=<INSTALLPATH>"}, {"Log", "/LOG=<LOGPATH>"}};
  for (const auto& [name, value] : switches) EXPECT_EQ(installer["InstallerSwitches"][name].scalar, value) << name;
  ASSERT_EQ(installer["InstallerSuccessCodes"].list.size(), 1u);
  // 3010 is listed as a success code and also appears among the return codes, with its own
  // response.
  EXPECT_EQ(installer["InstallerSuccessCodes"].list[0].scalar, "3010");
  std::map<std::string, std::string> responses;
  for (const YamlNode& code : installer["ExpectedReturnCodes"].list) {
    // The emplace must succeed, so each return code appears only once.
    EXPECT_TRUE(responses.emplace(code["InstallerReturnCode"].scalar, code["ReturnResponse"].scalar).second);
  }
  EXPECT_EQ(responses, (std::map<std::string, std::string>{{"3010", "rebootRequiredToFinish"},
                                                           {"1602", "cancelledByUser"},
                                                           {"1618", "installInProgress"},
                                                           {"112", "diskFull"},
                                                           {"87", "invalidParameter"},
                                                           {"740", "blockedByPolicy"},
                                                           {"1638", "alreadyInstalled"}}));
}

TEST_F(ManifestTest, OptionsTakeThePlaceOfDerivedValuesAndQuotesSurvive) {
  // The display name holds a single quote, " #" and ": ", any of which would make the reader
  // refuse it as a plain scalar. So the check below passes only if the command quotes it and
  // doubles the quote.
  SetLine("Registry0=", "Registry0=string,DisplayName,O'Neil #1: Tools");
  BuildInstaller();
  ASSERT_EQ(Manifest({"--version", "1.0", "--id", "Example.Tools", "--description", "A 'short' one"}), 0) << err_.str();
  const YamlNode installer = ReadYaml(ReadFile("out/Example.Tools.installer.yaml"));
  const YamlNode locale = ReadYaml(ReadFile("out/Example.Tools.locale.ja-JP.yaml"));
  EXPECT_EQ(installer["PackageIdentifier"].scalar, "Example.Tools");
  EXPECT_EQ(installer["PackageVersion"].scalar, "1.0");  // quoted: not the number 1
  // The uninstall entry keeps the settings' ProductVersion; --version changes only PackageVersion.
  EXPECT_EQ(installer["AppsAndFeaturesEntries"].list[0]["DisplayVersion"].scalar, "1.0.0");  // what the key shows
  EXPECT_EQ(installer["AppsAndFeaturesEntries"].list[0]["DisplayName"].scalar, "O'Neil #1: Tools");
  EXPECT_EQ(locale["ShortDescription"].scalar, "A 'short' one");
}

TEST_F(ManifestTest, AWin64InstallerIsX64) {
  WriteFile("bare.exe", testpe::Program(4096, true));
  BuildInstaller();
  ASSERT_EQ(Manifest(), 0) << err_.str();
  bool found = false;
  // The file name follows the identifier the sample settings give, so the test looks for any
  // installer file and requires that at least one was found.
  for (const auto& f : std::filesystem::directory_iterator(Path("out"))) {
    if (f.path().string().find(".installer.yaml") == std::string::npos) continue;
    std::ifstream in(f.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ReadYaml(bytes)["Installers"].list[0]["Architecture"].scalar, "x64");
    found = true;
  }
  EXPECT_TRUE(found);
}

// Each value the settings lack, or that the manifest cannot carry, stops the command with a line
// that names the setting or option to add, and no file is written.
TEST_F(ManifestTest, MissingValuesAreNamedWithTheKeyToAdd) {
  struct Case {
    const char* what;
    std::string line;     // the settings line replaced (by its start) ...
    // The line that replaces the one starting with "line"; an empty string removes it.
    std::string replace;  // ... by this line (empty: removed)
    std::vector<std::string> extra;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no DisplayVersion", "ProductVersion=", "", {},
       "DisplayVersion: the installation writes no DisplayVersion to the uninstall key; add "
       "ProductVersion=<version> to Data\\Share\\MessageData.dat"},
      {"no DisplayVersion, --version given", "ProductVersion=", "", {"--version", "2.1"},
       "add ProductVersion=2.1 to"},
      {"no Publisher", "Registry2=", "", {}, "Publisher: the installation writes no Publisher to the uninstall key; add "
                                             "Registry2=string,Publisher,<the vendor's name>"},
      {"no DisplayName", "Registry0=", "", {}, "DisplayName: the installation writes no DisplayName"},
      {"no KeyName", "KeyName=", "KeyName=", {}, "ProductCode: the settings name no uninstall key; add KeyName=<name>"},
      {"DisplayName with the folder", "Registry0=", "Registry0=string,DisplayName,%%%dir", {},
       "Registry0 writes DisplayName with the installation folder in it"},
      // An entry of the settings writes the value in place of the product's version.
      {"DisplayVersion a number", "Registry4=", "Registry4=integer,DisplayVersion,1", {},
       "Registry4 writes DisplayVersion as a number"},
      {"no Comments", "Registry6=", "", {}, "ShortDescription: the installation writes no Comments"},
      {"a bad identifier", "Registry0=", "Registry0=string,DisplayName,x", {"--id", "One Two"},
       "PackageIdentifier: \"One Two\" is no Publisher.Package identifier"},
      {"an identifier of one part", "Registry0=", "Registry0=string,DisplayName,x", {"--id", "Tools"},
       "is no Publisher.Package identifier"},
      {"a version with a slash", "Registry0=", "Registry0=string,DisplayName,x", {"--version", "1/2"},
       "PackageVersion: \"1/2\" holds a character"},
      {"a control character", "Registry0=", "Registry0=string,DisplayName,a\x01z", {},
       "DisplayName: holds a control character"},
  };
  // Each case starts again from the sample settings.
  const std::string original = Settings();
  for (const Case& c : cases) {
    SetSettings(original);
    SetLine(c.line, c.replace);
    // Rebuilt after each edit, so the refusal seen is the case's own and not the one for an
    // installer built from other settings.
    BuildInstaller();
    // Removed beforehand, so the check that no folder exists proves this run wrote nothing.
    std::filesystem::remove_all(Path("out"));
    EXPECT_EQ(Manifest(c.extra), 1) << c.what;
    EXPECT_NE(err_.str().find(c.expected), std::string::npos) << c.what << "\n" << err_.str();
    EXPECT_FALSE(std::filesystem::exists(Path("out"))) << c.what;
  }

  // Without a licence, with an address that is no web address: both named in one run.
  SetSettings(original);
  BuildInstaller();
  // Two faults in one run: no --license, and an ftp address. Both must be named, and the exit code
  // is 1.
  EXPECT_EQ(Run({"manifest", Path("Installer.exe"), "--data", Path("tree"), "--url", "ftp://example.com/x.exe"}), 1);
  EXPECT_NE(err_.str().find("License: the settings have no licence; give it with --license"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("InstallerUrl: \"ftp://example.com/x.exe\" is no http or https address"), std::string::npos);
  // Without the required --url, the exit code is 2 instead of the 1 of a refusal.
  EXPECT_EQ(Run({"manifest", Path("Installer.exe"), "--data", Path("tree")}), 2) << "--url is required";
}

TEST_F(ManifestTest, AnInstallerBuiltFromOtherSettingsIsRefused) {
  BuildInstaller();
  // The settings now differ from the ones the installer was built from.
  SetLine("ProductVersion=", "ProductVersion=1.0.1");  // changed after the build
  EXPECT_EQ(Manifest(), 1);
  EXPECT_NE(err_.str().find("was built from other settings than the Data folder given"), std::string::npos) << err_.str();
  // A program with no pack is reported with its own message, not as a settings mismatch.
  WriteFile("Installer.exe", testpe::Program(4096, false));  // a program without a pack
  EXPECT_EQ(Manifest(), 1);
  EXPECT_NE(err_.str().find("is no installer built by packtool build"), std::string::npos) << err_.str();
}

}  // namespace
