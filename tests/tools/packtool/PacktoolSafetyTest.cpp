// packtool extract against names and output folders that Windows would take for something else:
// device names, trailing dots and blanks, reserved characters (also one hidden behind a lead
// byte), links already in the output folder, files already there, and duplicate names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pack/uFilePack.h"
#include "tests/TestSupport.h"
#include "tests/pack/CraftedStreams.h"
#include "tools/packtool/Packtool.h"
#include "tools/packtool/SafeName.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

TEST(WindowsNameProblem, TheWindowsRulesOnTheUtf16Form) {
  HostPlatform platform;
  IPlatform* previous = SetPlatform(&platform);
  struct Case {
    std::string name;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"CON", true},           {"con", true},          {"nul.txt", true},       {"a\\NUL\\b.txt", true},
      {"COM1", true},          {"lpt9.log", true},     {"AUX .txt", true},      {"COM\xB9", false},  // a katakana, not ¹
      {"CONIN$", true},        {"name.", true},        {"name ", true},         {"dir.\\x", true},
      {"a<b", true},           {"a|b", true},          {"a\"b", true},          {"a?b", true},
      {"a*b", true},           {"tab\tname", true},    {"\x81:", true},         // a lead byte before ":"
      {"\x81", true},          // a lead byte at the end
      {"console.txt", false},  {"COM10", false},       {"nul_file", false},     {"a.b.c", false},
      {"\x95\x5C.txt", false},  // 表.txt: the trail byte is no separator
      {"\x83\x65\x83\x58\x83\x67.txt", false},  // テスト.txt
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!WindowsNameProblem(c.name).empty(), c.refused) << c.name;
  }
  SetPlatform(previous);
}

class PacktoolSafetyTest : public TempFolderTest {
 protected:
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunPacktool(args, out_, err_);
  }
  void Pack(const std::vector<std::string>& names) {
    TFilePack pack(Path("p.pack"), PackOpen::Write, 0, 0);
    for (const std::string& name : names) {
      const Bytes content(name.begin(), name.end());
      TMemoryStream stream(content);
      pack.Add(name, stream, true, false);
    }
    pack.Save();
  }
  std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::ostringstream out_, err_;
};

TEST_F(PacktoolSafetyTest, ExtractRefusesNamesWindowsWouldMisreadAndExtractsTheRest) {
  Pack({"con", "aux.txt", "dir\\nul.dat", "trail.", "blank ", "a|b", std::string("\x81:stream"), "ok\\fine.txt",
        "OK\\FINE.TXT", "second.txt"});
  fs::create_directories(Path("out"));
  EXPECT_EQ(Run({"extract", Path("p.pack"), "-o", Path("out")}), 1);
  const std::string errors = err_.str();
  // Printed as the terminal shows paths: "/" separators, a byte that is no character in hex.
  for (const std::string name : {"con", "aux.txt", "dir/nul.dat", "trail.", "blank ", "a|b"}) {
    EXPECT_NE(errors.find("refused: " + name + ":"), std::string::npos) << name << "\n" << errors;
  }
  EXPECT_NE(errors.find("refused: \\x81:stream:"), std::string::npos) << errors;
  EXPECT_NE(errors.find("duplicate: ok/fine.txt"), std::string::npos) << errors;  // folded by the pack
  // Only the first of the duplicates, and the good names.
  EXPECT_EQ(Text(Path("out/ok/fine.txt")), "ok\\fine.txt");
  EXPECT_EQ(Text(Path("out/second.txt")), "second.txt");
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(Path("out")), {}), 3);  // ok, ok/fine.txt, second.txt
}

// 40 entries whose 77 stored bytes each claim 512 MiB (and, nested, could once produce it): verify
// and extract name every one without expanding it.
TEST_F(PacktoolSafetyTest, SizesTheStoredBytesCannotReachAreRefusedUnexpanded) {
  crafted::WriteBombPack(Path("bombs.pack"), std::vector<Bytes>(40, crafted::NestedStream(29)), 1u << 29);
  const std::string expected = ": the directory gives a payload of 536870912 bytes; its 77 stored bytes expand to at most " +
                               std::to_string(77 * 283) + "; not expanded\n";
  for (const char* command : {"verify", "extract"}) {
    std::vector<std::string> args = {command, Path("bombs.pack")};
    if (std::string(command) == "extract") args.insert(args.end(), {"-o", Path("out")});
    EXPECT_EQ(Run(args), 1) << command;
    for (const char* name : {"bomb00", "bomb39"}) {
      EXPECT_NE(err_.str().find(std::string("damaged: ") + name + expected), std::string::npos) << command << "\n" << err_.str();
    }
    if (std::string(command) == "verify") {
      EXPECT_NE(err_.str().find("40 problem(s) in 40 entries"), std::string::npos) << err_.str();
    }
  }
  EXPECT_FALSE(fs::exists(Path("out/bomb00")));
}

// Entries that share one stored stream, each within what those bytes can reach, together ask for
// more than the whole pack could hold: the first are read, the rest refused unexpanded.
TEST_F(PacktoolSafetyTest, PayloadsPastWhatThePackCanHoldAreRefusedUnexpanded) {
  Bytes stream = crafted::Header(60 * 8192);
  for (int block = 0; block < 60; ++block) crafted::Append(stream, crafted::NestedBlock(13));
  std::vector<Bytes> contents(10);
  contents[0] = stream;
  crafted::WriteBombPack(Path("shared.pack"), contents, 60 * 8192);
  TFilePackEntry first;
  crafted::EditDirectory(Path("shared.pack"), [&](int i, TFilePackEntry& entry) {
    if (i == 0) first = entry;
    entry = first;  // every entry reads the stored bytes of the first
  });
  EXPECT_EQ(Run({"verify", Path("shared.pack")}), 1);
  EXPECT_EQ(err_.str().find("damaged: bomb00"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("damaged: bomb09: the payloads add up to more than the pack's "), std::string::npos)
      << err_.str();
}

TEST_F(PacktoolSafetyTest, ExtractNeverWritesThroughALinkOrIntoAFileThatIsThere) {
  Pack({"linked\\x.txt", "file.txt", "made.txt", "fresh\\y.txt"});
  fs::create_directories(Path("outside"));
  fs::create_directories(Path("out"));
  fs::create_directory_symlink(Path("outside"), Path("out/linked"));
  fs::create_symlink(Path("outside/target.txt"), Path("out/file.txt"));  // a dangling link
  { std::ofstream(Path("out/made.txt")) << "the user's"; }
  EXPECT_EQ(Run({"extract", Path("p.pack"), "-o", Path("out")}), 1);
  EXPECT_NE(err_.str().find("refused: linked/x.txt"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("refused: file.txt"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("refused: made.txt"), std::string::npos) << err_.str();
  EXPECT_TRUE(fs::is_empty(Path("outside")));
  EXPECT_EQ(Text(Path("out/made.txt")), "the user's");
  EXPECT_EQ(Text(Path("out/fresh/y.txt")), "fresh\\y.txt");
}

TEST_F(PacktoolSafetyTest, BuildRefusesSettingsThatReachOutsideAndNamesTheRecordCannotHold) {
  WriteFile("bare.exe", std::string("MZ program"));
  struct Case {
    std::string settings;
    std::string media;   // a product file below media/, or none
    std::string named;   // what the refusal must quote; empty: the build goes through
  };
  const std::string program = "package0=\r\n{\r\n0,Program\\,0\r\n}\r\n";
  const std::vector<Case> cases = {
      {program + "DestDirectory=Vendor\\Tool\\\r\n", "Program/a(b).txt", ""},
      {"package0=\r\n{\r\n0,Program\\,0\r\n0,..\\payload.dll,0\r\n}\r\n", "", "..\\payload.dll"},
      {"package1=\r\n{\r\n-1,C:\\Windows\\evil.dll,0\r\n}\r\n", "", "C:\\Windows\\evil.dll"},
      {"DestDirectory=..\\..\\Windows\\\r\n", "", "DestDirectory"},
      {"ShortcutMenuName=..\\Startup\\\r\n", "", "ShortcutMenuName"},
      {"ShortcutDesktop3=\\Evil,x.exe\r\n", "", "ShortcutDesktop3"},
      {program, "Program/a,b.txt", "Program\\a,b.txt"},
      {program, "Program/d(e/f.txt", "Program\\d(e\\f.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings + c.media);
    fs::remove_all(Path("tree"));
    fs::remove_all(Path("media"));
    fs::remove(Path("Installer.exe"));
    WriteFile("tree/Data/Share/MessageData.dat", c.settings);
    // --force builds past the other findings of these bare settings, never past these refusals.
    std::vector<std::string> args = {"build", "--program", Path("bare.exe"), "--data", Path("tree"), "-o",
                                     Path("Installer.exe"), "--force"};
    if (!c.media.empty()) {
      WriteFile("media/" + c.media, std::string("x"));
      args.insert(args.end(), {"--media", Path("media")});
    }
    if (c.named.empty()) {
      EXPECT_EQ(Run(args), 0) << err_.str();
      EXPECT_TRUE(fs::exists(Path("Installer.exe")));
      continue;
    }
    EXPECT_EQ(Run(args), 1);
    EXPECT_NE(out_.str().find(": error: " + c.named + ": "), std::string::npos) << out_.str();
    EXPECT_NE(err_.str().find("build refused"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(Path("Installer.exe")));
  }
}

}  // namespace
