/*
 * Runs the packtool command line in a temporary folder and checks its exit code and printed
 * findings for the lint command, and for the same checks that build runs first. Most tests start
 * from kCleanSettings and change one thing with Replaced or an appended line. They write the tree
 * with MakeTree, run lint, and look for one expected line in the output. Some tests also add a
 * media folder, so listed file sizes, names and name lengths can be checked. Exit codes follow one
 * pattern: 0 for clean output or warnings alone, 1 for any error, and 2 for a bad command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/Platform.h"
#include "settings/SettingKeys.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"
#include "lint/LintChecks.h"
#include "tools/packtool/Packtool.h"

namespace {

// A clean tree: two install types, a launch target and a shortcut that the lists install, the
// registry values the system's list of programs reads, a version, a welcome picture of the box's
// size.
const std::string kCleanSettings =
    "ApplicationName=\x83\x54\x83\x93\x83\x76\x83\x8B\r\n"  // サンプル
    "KeyName=Product\r\n"
    "TopImage=Top\r\n"
    "InstallTypeList=Standard,Full\r\n"
    "InstallTypeSize=100,200\r\n"
    "InstallTypeHint=a,b\r\n"
    "CompleteLunch=%%%dir\\bin\\App.exe\r\n"
    "Shortcut0=App,%%%dir\\bin\\App.exe\r\n"
    "Registry0=string,DisplayName,Product\r\n"
    "Registry1=integer,EstimatedSize,12\r\n"
    "package0=\r\n"
    "{\r\n"
    "  // the program only\r\n"
    "  0,bin\\App.exe,0\r\n"
    "}\r\n"
    "package1=\r\n"
    "{\r\n"
    "  0,bin\\,0\r\n"
    "  -1,Readme.txt,1\r\n"
    "}\r\n"
    "Registry2=string,Publisher,Vendor\r\n"
    "Registry3=string,UninstallString,\"%%%dir\\UnInstall.exe\"\r\n"
    "ProductVersion=1.2\r\n";

// Only the first occurrence is replaced. The EXPECT_NE fails the test when the text to change is
// absent, so a case whose edit silently did nothing cannot pass as clean. In that case the text
// comes back unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each test case rewrites the settings and Top.bmp, which TopImage=Top needs as
// Data\Install\Top.bmp at the 490 x 240 size of the welcome box.
class LintTest : public TempFolderTest {
 protected:
  // Only these two files are overwritten. Any other file an earlier case wrote under tree stays,
  // which is why the licence test clears the tree first.
  void MakeTree(const std::string& settings) {
    WriteFile("tree/Data/Share/MessageData.dat", settings);
    WriteFile("tree/Data/Install/Top.bmp", testdata::Picture(490, 240, 1));
  }
  // Both streams are emptied first, so each check sees only this run's output. The result is the
  // packtool exit code.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunPacktool(args, out_, err_);
  }
  int Lint() { return Run({"lint", "--data", Path("tree")}); }
  std::ostringstream out_, err_;
};

// The output must be exactly this line, so a clean tree yields no warning and no note either.
TEST_F(LintTest, CleanTreeLintsClean) {
  MakeTree(kCleanSettings);
  EXPECT_EQ(Lint(), 0) << out_.str();
  EXPECT_EQ(out_.str(), "lint: clean\n");
}

// The example data kept in the source tree must pass lint with no findings at all.
TEST_F(LintTest, TheSampleLintsClean) {
  EXPECT_EQ(Run({"lint", "--data", std::string(KIT_SOURCE_DIR) + "/examples"}), 0) << out_.str() << err_.str();
  EXPECT_EQ(out_.str(), "lint: clean\n");
}

// Every key in the lint's key table must appear in the README right after a backtick, that is, at
// the start of a code span.
TEST(LintKeys, TheReadmeListsEveryKey) {
  std::ifstream in(std::string(KIT_SOURCE_DIR) + "/README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(readme.empty());
  for (const TSettingKey& key : SettingKeys()) {
    EXPECT_NE(readme.find("`" + std::string(key.name)), std::string::npos) << key.name;
  }
}

// One small tree per kind of finding: the clean settings with one change, the line expected
// among the findings, and the exit code (1 for an error, 0 when warnings stand alone).
TEST_F(LintTest, EachFindingKind) {
  struct Case {
    const char* name;
    std::string settings;
    std::string expected;
    int code;
  };
  const std::string& s = kCleanSettings;
  const std::string file = "Data/Share/MessageData.dat";
  const std::vector<Case> cases = {
      // Errors.
      {"utf8", Replaced(s, "\x83\x54\x83\x93\x83\x76\x83\x8B", "\xE3\x82\xB5\xE3\x83\xB3\xE3\x83\x97\xE3\x83\xAB"),
       file + ":1: error: MessageData.dat: saved as UTF-8, not Shift-JIS", 1},
      {"not shift-jis", Replaced(s, "Standard,", "Stand\x80rd,"),
       file + ":4: error: MessageData.dat: not Shift-JIS: byte 0x80 at offset", 1},
      {"keyname empty", Replaced(s, "KeyName=Product", "KeyName="),
       file + ":2: error: KeyName: empty; the installer stops at start-up with \"Not Found Registry KeyName.\"", 1},
      {"keyname missing", Replaced(s, "KeyName=Product\r\n", ""), file + ": error: KeyName: missing", 1},
      {"block missing", Replaced(s, "package1=", "package2="),
       file + ":4: error: package1: missing: install type 1 (\"Full\") has no file list", 1},
      {"block not closed", Replaced(s, "  0,bin\\App.exe,0\r\n}\r\n", "  0,bin\\App.exe,0\r\n"),
       file + ":11: error: package0: block not closed: no \"}\" line before line 15", 1},
      {"block unclosed at the end", s + "package2=\r\n0,a.txt,0\r\n",
       file + ":24: error: package2: block not closed: no \"}\" line before the end of the file", 1},
      {"block empty", Replaced(s, "  0,bin\\App.exe,0\r\n", ""), file + ":11: error: package0: no file lines", 1},
      {"rooted", Replaced(s, "-1,Readme.txt,1", "-1,\\Readme.txt,1"),
       file + ":19: error: \\Readme.txt: list path is rooted", 1},
      {"drive", Replaced(s, "-1,Readme.txt,1", "-1,C:Readme.txt,1"),
       file + ":19: error: C:Readme.txt: list path names a drive or stream", 1},
      {"climbs", Replaced(s, "-1,Readme.txt,1", "-1,docs\\..\\..\\Readme.txt,1"),
       file + ":19: error: docs\\..\\..\\Readme.txt: list path climbs out of its folder", 1},
      {"picture missing", Replaced(s, "TopImage=Top", "TopImage=Top,Gone"),
       file + ":3: error: TopImage: picture Data\\Install\\Gone.bmp is missing", 1},
      {"uninstaller picture missing", s + "UnInstTopImage=Top\r\n",
       file + ":24: error: UnInstTopImage: picture Data\\UnInstall\\Top.bmp is missing", 1},
      {"registry type", Replaced(s, "Registry0=string", "Registry0=strng"),
       file + ":9: error: Registry0: unknown type \"strng\"", 1},
      {"registry fields", Replaced(s, "Registry0=string,DisplayName,Product", "Registry0=string,DisplayName"),
       file + ":9: error: Registry0: fewer than three fields", 1},
      {"registry integer", Replaced(s, "EstimatedSize,12", "EstimatedSize,12 KB"),
       file + ":10: error: Registry1: integer data \"12 KB\" is no number", 1},
      // Warnings.
      {"misspelt launch", s + "CompleteLaunch=x\r\n",
       file + ":24: warning: CompleteLaunch: unknown key; did you mean CompleteLunch?", 0},
      {"misspelt percent", s + "InstallPercent=%%%Parsent %\r\n",
       file + ":24: warning: InstallPercent: unknown key; did you mean InstallParsent?", 0},
      {"blank in a name", Replaced(s, "TopImage=Top", "TopImage =Top"),
       file + ":3: warning: TopImage : unknown key; did you mean TopImage? (blanks around a name are part of it)", 0},
      {"family out of range", s + "Registry32=string,a,b\r\n",
       file + ":24: warning: Registry32: unknown key; the installer reads Registry0 to Registry31 only", 0},
      {"given twice", s + "keyname=Other\r\n",
       file + ":24: warning: keyname: given again; the installer reads the first one, line 2", 0},
      {"list lengths", Replaced(s, "InstallTypeSize=100,200", "InstallTypeSize=100"),
       file + ":4: warning: InstallTypeList: install-type lists of different lengths: InstallTypeList 2, "
              "InstallTypeSize 1, InstallTypeHint 2",
       0},
      {"size no number", Replaced(s, "InstallTypeSize=100,200", "InstallTypeSize=100,12MB"),
       file + ":5: warning: InstallTypeSize: size 1 \"12MB\" is not a number of bytes", 0},
      {"launch not installed", Replaced(s, "CompleteLunch=%%%dir\\bin\\App.exe", "CompleteLunch=%%%DIR\\App.exe"),
       file + ":7: warning: CompleteLunch: \"%%%DIR\\App.exe\": no list line installs App.exe", 0},
      {"shortcut not installed", Replaced(s, "Shortcut0=App,%%%dir\\bin\\App.exe", "Shortcut0=App, %%%dir\\Tool.exe "),
       file + ":8: warning: Shortcut0: target \"%%%dir\\Tool.exe\": no list line installs Tool.exe", 0},
      {"no publisher", Replaced(s, "Registry2=string,Publisher,Vendor\r\n", ""),
       file + ": warning: Registry: no entry writes Publisher to the uninstall key", 0},
      {"no uninstall command", Replaced(s, "Registry3=string,UninstallString", "Registry3=string,Uninstaller"),
       file + ": warning: Registry: no entry writes UninstallString to the uninstall key", 0},
      {"no version", Replaced(s, "ProductVersion=1.2\r\n", ""),
       file + ": warning: ProductVersion: missing, and no entry writes DisplayVersion", 0},
      {"a version of words", Replaced(s, "ProductVersion=1.2", "ProductVersion=1.2 beta"),
       file + ":23: warning: ProductVersion: \"1.2 beta\" is not dotted numbers", 0},
      {"keyname the record cannot hold", Replaced(s, "KeyName=Product", "KeyName=Vendor,Product"),
       file + ":2: warning: KeyName: the uninstall record cannot hold this name", 0},
  };
  // Each case rebuilds the tree from its own settings. The output is searched rather than compared
  // whole, so other findings may appear beside the expected one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTree(c.settings);
    EXPECT_EQ(Lint(), c.code) << out_.str();
    EXPECT_NE(out_.str().find(c.expected), std::string::npos) << out_.str();
  }
}

TEST_F(LintTest, Pictures) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> top;
    std::string expected;
    int code;
  };
  // Keeping only the first half of a valid picture gives a file that cannot be decoded, which is
  // an error with exit code 1.
  std::vector<std::uint8_t> cut = testdata::Picture(490, 240, 1);
  cut.resize(cut.size() / 2);
  const std::vector<Case> cases = {
      {"damaged", cut, "error: TopImage: picture Data\\Install\\Top.bmp cannot be decoded: ", 1},
      {"too wide", testdata::Picture(500, 200, 1),
       "warning: TopImage: picture Data\\Install\\Top.bmp is 500 x 200, larger than the page's box of 490 x 240", 0},
      {"smaller is fine", testdata::Picture(300, 100, 1), "lint: clean", 0},
  };
  // The 500 x 200 picture is lower than 240 yet still warned about, so exceeding the box width
  // alone is enough. The 300 x 100 picture fits both boxes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTree(kCleanSettings + "InstallImage=Top\r\n");
    WriteFile("tree/Data/Install/Top.bmp", c.top);
    EXPECT_EQ(Lint(), c.code) << out_.str();
    EXPECT_NE(out_.str().find(c.expected), std::string::npos) << out_.str();
  }
  // The same picture is too tall for the 209-pixel box of the progress page but fits the welcome page.
  MakeTree(kCleanSettings + "InstallImage=Top\r\n");
  // At 490 x 240 the picture matches the welcome box exactly, so TopImage stays silent; equal is
  // not larger. InstallImage's 209-pixel-high box still gets a warning, and a warning alone leaves
  // the exit code at 0.
  EXPECT_EQ(Lint(), 0);
  EXPECT_EQ(out_.str().find("TopImage"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find(":24: warning: InstallImage: picture Data\\Install\\Top.bmp is 490 x 240, larger than "
                            "the page's box of 490 x 209"),
            std::string::npos)
      << out_.str();
}

// The licence a LicenseFile names: a Shift-JIS text of Data\Share\, else the page would show
// nothing or garbled text.
TEST_F(LintTest, TheLicenceTextMustBeThereInShiftJis) {
  // Each case decides whether License.txt is written, and if so with which bytes, then states the
  // finding and exit code expected.
  struct Case {
    const char* name;
    const char* file;  // written as Data\Share\License.txt; null: none
    std::string expected;
    int code;
  };
  const std::vector<Case> cases = {
      {"Shift-JIS", "\x8e\x67\x97\x70\x8b\x96\x91\xf8\r\nLicence\r\n", "lint: clean", 0},  // 使用許諾
      {"missing", nullptr, ":24: error: LicenseFile: Data\\Share\\License.txt is missing; its page shows no text", 1},
      {"UTF-8", "\xe4\xbd\xbf\xe7\x94\xa8\xe8\xa8\xb1\xe8\xab\xbe\r\n",
       "error: LicenseFile: Data\\Share\\License.txt is UTF-8, not Shift-JIS", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // MakeTree never deletes files, so without this the missing case would still find the
    // License.txt left by the Shift-JIS case.
    std::filesystem::remove_all(Path("tree"));
    MakeTree(kCleanSettings + "LicenseFile=License.txt\r\n");
    if (c.file) WriteFile("tree/Data/Share/License.txt", std::string(c.file));
    EXPECT_EQ(Lint(), c.code) << out_.str();
    EXPECT_NE(out_.str().find(c.expected), std::string::npos) << out_.str();
  }
}

// The settings file and the picture are written in a letter case different from the one lint and
// the settings name, and lint must still find both.
TEST_F(LintTest, PicturesAreFoundAsInThePackIgnoringCase) {
  WriteFile("tree/data/share/messagedata.dat", kCleanSettings);
  WriteFile("tree/data/INSTALL/top.BMP", testdata::Picture(490, 240, 1));
  EXPECT_EQ(Lint(), 0) << out_.str();
  EXPECT_EQ(out_.str(), "lint: clean\n");
}

// A tree with a picture but no settings file reports one error and exits 1. A command line with no
// --data or with a stray argument exits 2, and a --data folder without a Data folder exits 1 with
// its message on the error stream.
TEST_F(LintTest, MissingSettingsAndUsage) {
  WriteFile("tree/Data/Install/Top.bmp", testdata::Picture(490, 240, 1));
  EXPECT_EQ(Lint(), 1);
  EXPECT_NE(out_.str().find("Data/Share/MessageData.dat: error: MessageData.dat: missing; the installer stops"),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(Run({"lint"}), 2);
  EXPECT_NE(err_.str().find("missing --data"), std::string::npos);
  EXPECT_EQ(Run({"lint", "--data", Path("tree"), "extra"}), 2);
  EXPECT_EQ(Run({"lint", "--data", Path("nothing")}), 1);
  EXPECT_NE(err_.str().find("no Data folder"), std::string::npos);
}

TEST_F(LintTest, Media) {
  MakeTree(Replaced(kCleanSettings, "package1=", "SrcDirectory=Product\\\r\npackage1="));
  WriteFile("media/Product/bin/App.exe", std::string(40, 'a'));
  WriteFile("media/Product/bin/lib/x.dll", std::string(60, 'b'));
  WriteFile("media/Product/bin/big._pack", std::string(1000, 'p'));  // passed over by the engine
  WriteFile("media/Product/Readme.txt", std::string(7, 'r'));
  const std::vector<std::string> args = {"lint", "--data", Path("tree"), "--media", Path("media")};
  EXPECT_EQ(Run(args), 0) << out_.str();
  EXPECT_NE(out_.str().find(":11: note: package0: install type 0 (\"Standard\") lists 40 bytes; InstallTypeSize gives 100"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find(":17: note: package1: install type 1 (\"Full\") lists 107 bytes; InstallTypeSize gives 200"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("lint: clean"), std::string::npos);

  // A name the record would split, a type whose files outgrow its size, a line that finds nothing.
  WriteFile("media/Product/bin/lib/a,b.dll", std::string(200, 'c'));
  std::filesystem::remove(Path("media/Product/Readme.txt"));
  EXPECT_EQ(Run(args), 1) << out_.str();
  const std::string out = out_.str();
  EXPECT_NE(out.find(":17: warning: package1: install type 1 (\"Full\") lists 300 bytes; InstallTypeSize gives 200, "
                     "so the destination page asks for too little free space"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(":19: error: bin\\lib\\a,b.dll: the uninstall record cannot hold this name"), std::string::npos)
      << out;
  EXPECT_NE(out.find(":20: error: Readme.txt: matches no file in "), std::string::npos) << out;

  // A --media folder that does not exist is an error, so the exit code is 1.
  EXPECT_EQ(Run({"lint", "--data", Path("tree"), "--media", Path("nowhere")}), 1);
  EXPECT_NE(out_.str().find("the media folder does not exist"), std::string::npos);

  // A file listed by a folder line and again on its own: installed once, kept if either keeps it.
  std::filesystem::remove(Path("media/Product/bin/lib/a,b.dll"));
  WriteFile("media/Product/Readme.txt", std::string(7, 'r'));
  MakeTree(Replaced(Replaced(kCleanSettings, "package1=", "SrcDirectory=Product\\\r\npackage1="), "  -1,Readme.txt,1\r\n",
                    "  -1,Readme.txt,1\r\n  0,bin\\App.exe,1\r\n"));
  EXPECT_EQ(Run(args), 0) << out_.str();
  EXPECT_NE(out_.str().find(":21: warning: bin\\App.exe: is listed again (first on line 19); it is installed once"),
            std::string::npos)
      << out_.str();
}

// A single-file release reads every listed file at build time: lint reads them too, and checks
// the names against the catalogue. A medium release leaves them to the installation.
TEST_F(LintTest, SingleFileMedia) {
  const std::string singleFile = Replaced(kCleanSettings, "package1=", "SrcDirectory=Product\\\r\nSingleFile=TRUE\r\npackage1=");
  // Relative to Product the name is "bin/" (4 bytes), six folders of 200 characters each plus a
  // separator (6 × 201 = 1206), and "long.dll" (8). That is 1218 bytes, the count the expected
  // finding shows.
  const std::string deep = "bin/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f') +
                           "/" + std::string(200, 'g') + "/" + std::string(200, 'h') + "/" + std::string(200, 'i') + "/long.dll";
  struct Case {
    const char* what;
    // The stream returned is held open in held through all four modes, so the exclusive open
    // blocks reading for every run. A case that keeps nothing open returns nullptr.
    std::function<std::unique_ptr<TStream>()> apply;  // what it keeps open for the check
    std::string expected;                              // a finding of the single-file release; empty: clean
  };
  WriteFile("bare.exe", testdata::Binary(3000, 1));
  const Case cases[] = {
      {"clean", [] { return nullptr; }, ""},
      {"a file held by another program",
       [&] { return Platform().OpenFile(Path("media/Product/bin/lib/x.dll"), FileMode::OpenRead, FileShare::Exclusive); },
       "media/Product/bin/lib/x.dll: cannot be read ("},
      {"a name longer than the catalogue holds",
       [&] {
         WriteFile("media/Product/" + deep, "x");
         return nullptr;
       },
       "long.dll: the name is longer than 1024 bytes (1218)"},
  };
  // The media folder is rebuilt for every case, so the deep file from the long-name case cannot
  // leak into a later one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Path("media"));
    WriteFile("media/Product/bin/App.exe", std::string(40, 'a'));
    WriteFile("media/Product/bin/lib/x.dll", std::string(60, 'b'));
    WriteFile("media/Product/Readme.txt", std::string(7, 'r'));
    // Whatever the case holds stays open until the end of this iteration, after the four runs
    // below.
    const std::unique_ptr<TStream> held = c.apply();
    // Asked for by the settings, by the switch (of lint, and of the build, whose check must say the
    // same before it builds), or not at all.
    struct Mode {
      const char* setting;
      const char* command;
      bool viaSwitch;
    };
    // Single-file checking is asked for by SingleFile=TRUE, by --single-file on lint or build, or
    // not at all in the last mode, which must stay clean for every case.
    for (const Mode m : {Mode{"SingleFile=TRUE", "lint", false}, Mode{"SingleFile=FALSE", "lint", true},
                         Mode{"SingleFile=FALSE", "build", true}, Mode{"SingleFile=FALSE", "lint", false}}) {
      SCOPED_TRACE(std::string(m.setting) + " " + m.command + (m.viaSwitch ? " --single-file" : ""));
      const bool single = m.viaSwitch || std::string(m.setting) == "SingleFile=TRUE";
      MakeTree(Replaced(singleFile, "SingleFile=TRUE", m.setting));
      std::vector<std::string> args = {m.command, "--data", Path("tree"), "--media", Path("media")};
      // Build also needs the program to wrap and an output path. Its check must report the same
      // single-file findings as lint.
      if (std::string(m.command) == "build") args.insert(args.end(), {"--program", Path("bare.exe"), "-o", Path("Installer.exe")});
      if (m.viaSwitch) args.push_back("--single-file");
      const int code = Run(args);
      // A medium release leaves files to the installation, so neither a held file nor an overlong
      // name may be reported, and "single-file" must not appear anywhere in the output.
      if (!single || c.expected.empty()) {
        EXPECT_EQ(code, 0) << out_.str();
        EXPECT_EQ(out_.str().find("single-file"), std::string::npos) << out_.str();
      } else {
        EXPECT_EQ(code, 1) << out_.str();
        EXPECT_NE(out_.str().find(":17: error: "), std::string::npos) << out_.str();  // the SingleFile line
        EXPECT_NE(out_.str().find(c.expected), std::string::npos) << out_.str();
        EXPECT_NE(out_.str().find("; the single-file release cannot be built"), std::string::npos) << out_.str();
      }
    }
  }

  // Without --media the product is taken from beside Data\, as the build takes it.
  std::filesystem::remove_all(Path("media"));
  // Only App.exe is placed in tree/Product, beside Data. It is read as the product folder, so
  // package0 counts its 40 bytes, and Readme.txt matching nothing is an error with exit code 1.
  MakeTree(singleFile);
  WriteFile("tree/Product/bin/App.exe", std::string(40, 'a'));
  EXPECT_EQ(Lint(), 1) << out_.str();
  EXPECT_NE(out_.str().find("install type 0 (\"Standard\") lists 40 bytes"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("error: Readme.txt: matches no file in "), std::string::npos) << out_.str();
}

// The settings have an empty KeyName, which is an error. The build then prints the finding, exits
// 1 and writes no installer. With --force the same error is printed, but the build completes and
// exits 0.
TEST_F(LintTest, BuildRunsTheChecksFirst) {
  WriteFile("bare.exe", testdata::Binary(3000, 1));
  MakeTree(Replaced(kCleanSettings, "KeyName=Product", "KeyName="));
  const std::vector<std::string> build = {"build", "--program", Path("bare.exe"), "--data", Path("tree"),
                                          "-o", Path("Installer.exe")};
  EXPECT_EQ(Run(build), 1);
  EXPECT_NE(out_.str().find("error: KeyName: empty"), std::string::npos) << out_.str();
  EXPECT_NE(err_.str().find("build stopped by 1 error(s) in the settings (--force builds anyway)"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("Installer.exe")));

  std::vector<std::string> forced = build;
  forced.push_back("--force");
  EXPECT_EQ(Run(forced), 0) << err_.str();
  EXPECT_NE(out_.str().find("error: KeyName: empty"), std::string::npos);
  EXPECT_NE(out_.str().find("*Complete."), std::string::npos);

  // With only a warning, the build runs. rfind(..., 0) == 0 checks that the output begins with the
  // warning line, before any build output.
  MakeTree(kCleanSettings + "CompleteLaunch=x\r\n");  // a warning alone does not stop the build
  EXPECT_EQ(Run(build), 0) << err_.str();
  EXPECT_EQ(out_.str().rfind("Data/Share/MessageData.dat:24: warning: CompleteLaunch", 0), 0u) << out_.str();
  EXPECT_NE(out_.str().find("*Complete."), std::string::npos);
}

// A list path ending in a backslash takes every file below that folder, at any depth and in any
// letter case, but never a folder whose name only begins the same. "*" does not cross a backslash,
// "*.*" also matches a name without a dot, and an empty list path matches nothing.
TEST(LintNames, ListPathsAndPatterns) {
  struct Case {
    std::string listPath, relative;
    bool installs;
  };
  const std::vector<Case> cases = {
      {"bin\\", "bin\\App.exe", true},
      {"BIN\\", "bin\\sub\\x.dll", true},
      {"bin\\", "binary\\x.dll", false},
      {"bin\\*.exe", "bin\\App.EXE", true},
      {"bin\\*.exe", "bin\\sub\\App.exe", false},
      {"*.*", "README", true},
      {"a?c.txt", "abc.txt", true},
      {"a?c.txt", "a\x95\x5C" "c.txt", true},  // "?" is one double-byte character
      {"a*b*c*d*e", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListPathInstalls(c.listPath, c.relative), c.installs) << c.listPath << " " << c.relative;
  }
  // The part after a %%%dir prefix, in any letter case, is returned with surrounding blanks and
  // quotes dropped. A path outside %%%dir, or %%%dir alone, yields an empty string.
  EXPECT_EQ(InstalledPart(" \"%%%Dir\\bin\\a.exe\" "), "bin\\a.exe");
  EXPECT_EQ(InstalledPart("C:\\Windows\\notepad.exe"), "");
  EXPECT_EQ(InstalledPart("%%%dir"), "");
  // A comma is accepted only inside a pair of parentheses. A bare comma, an unmatched parenthesis,
  // and a comma in a folder name are all rejected.
  EXPECT_TRUE(RecordHoldsFile("a(b,c).txt"));
  EXPECT_FALSE(RecordHoldsFile("a,b.txt"));
  EXPECT_FALSE(RecordHoldsFile("a(b.txt"));
  EXPECT_FALSE(RecordHoldsFolder("x,y\\"));
}

}  // namespace
