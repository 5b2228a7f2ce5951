// Data trees and media whose file names are Shift-JIS bytes, as zip and tar unpackers on Linux
// leave them, beside UTF-8 names, case twins and names that are neither: each tree is built,
// listed, verified and extracted, and every packed byte compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "tests/TestData.h"
#include "tests/TestSupport.h"
#include "tools/packtool/Packtool.h"

namespace {

using Files = std::map<std::string, std::string>;  // host path (raw bytes) -> contents

struct NameCase {
  const char* what;
  Files data;    // below tree/Data/
  Files media;   // below media/Product/files/, beside ok.txt
  Files packed;  // entry as `list` shows it -> payload; empty: the build is refused
  std::vector<std::string> shown;  // what build and lint print (UTF-8)
};

// 表 is 0x95 0x5C and ソ is 0x83 0x5C in Shift-JIS: both end with the byte of "\".
const std::vector<NameCase> kCases = {
    {"Shift-JIS bytes alone", {{"\x95\x5C/\x83\x5C.txt", "raw"}}, {}, {{"data/表/ソ.txt", "raw"}},
     {"Add:Data/表/ソ.txt/3/1/1\n"}},
    {"UTF-8 alone", {{"表/ソ.txt", "utf8"}}, {}, {{"data/表/ソ.txt", "utf8"}}, {"Add:Data/表/ソ.txt/4/1/1\n"}},
    {"UTF-8 file in a Shift-JIS folder", {{"\x95\x5C/ソ.txt", "mixed"}, {"\x95\x5C/a.txt", "a"}}, {},
     {{"data/表/ソ.txt", "mixed"}, {"data/表/a.txt", "a"}}, {}},
    {"Shift-JIS folder beside its UTF-8 twin", {{"\x95\x5C/\x83\x5C.txt", "raw"}, {"表/ソ.txt", "utf8"}}, {}, {},
     {"tree/Data/表/: error: ", "tree/Data/表/: the same pack entry as this folder, letter case ignored (that one "
      "named in the Shift-JIS bytes 95 5C on disk, this one in UTF-8)"}},
    {"Shift-JIS file beside its UTF-8 twin", {{"表/\x83\x5C.txt", "raw"}, {"表/ソ.txt", "utf8"}}, {}, {},
     {"tree/Data/表/ソ.txt: error: ", "(that one named in the Shift-JIS bytes 83 5C 2E 74 78 74 on disk, this one in UTF-8)"}},
    {"case twins", {{"a.txt", "lower"}, {"A.txt", "upper"}}, {}, {},
     {"tree/Data/a.txt: error: ", "tree/Data/A.txt: the same pack entry as this file, letter case ignored; one "
      "would be packed in place of the other"}},
    {"case twin folders", {{"Sub/x.txt", "1"}, {"sub/y.txt", "2"}}, {}, {},
     {"tree/Data/sub/: error: ", "tree/Data/Sub/: the same pack entry as this folder"}},
    {"neither UTF-8 nor Shift-JIS", {{"bad\xFF.txt", "x"}, {"ok.txt", "ok"}}, {}, {},
     {"tree/Data/bad\\xFF.txt: error: the name is neither UTF-8 of characters Shift-JIS has nor Shift-JIS (bytes 62 "
      "61 64 FF 2E 74 78 74)"}},
    {"a folder neither UTF-8 nor Shift-JIS", {{"d\x80/x.txt", "x"}}, {}, {},
     {"tree/Data/d\\x80/: error: the name is neither", "(bytes 64 80)"}},
    {"UTF-8 of a character Shift-JIS lacks", {{"caf\xC3\xA9.txt", "x"}}, {}, {},
     {"error: the name is neither UTF-8 of characters Shift-JIS has nor Shift-JIS (bytes 63 61 66 C3 A9 2E 74 78 74)"}},
    {"Shift-JIS bytes on the media", {{"a.txt", "a"}}, {{"\x95\x5C.dll", "12345"}}, {{"data/a.txt", "a"}},
     {"lists 7 bytes"}},  // ok.txt and the file named in Shift-JIS bytes, read through those bytes
    {"media name neither UTF-8 nor Shift-JIS", {{"a.txt", "a"}}, {{"bad\xFF.dll", "x"}}, {},
     {"media/Product/files/bad\\xFF.dll: the name is neither UTF-8 of characters Shift-JIS has nor Shift-JIS "
      "(bytes 62 61 64 FF 2E 64 6C 6C)"}},
};

// Noise settings with one list line over the media: lint finds errors (--force builds past them),
// none of which stops a build by itself.
const std::string kSettings =
    "KeyName=Product\r\nSrcDirectory=Product\\\r\nInstallTypeList=A\r\nInstallTypeSize=100\r\n"
    "package0=\r\n{\r\n  0,files\\,0\r\n}\r\n";

class PacktoolNamesTest : public TempFolderTest {
 protected:
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunPacktool(args, out_, err_);
  }
  // Every file below a host folder by its relative host path, with its contents.
  Files Tree(const std::string& folder) const {
    Files files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Path(folder))) {
      if (!e.is_regular_file()) continue;
      const std::vector<std::uint8_t> bytes = ReadFile(std::filesystem::relative(e.path(), root_).string());
      files[std::filesystem::relative(e.path(), Path(folder)).string()] = std::string(bytes.begin(), bytes.end());
    }
    return files;
  }
  // Lints and builds the case's tree at folder at, then checks what both print and, when the
  // case packs anything, the installer's entries by list, verify and extract.
  void Check(const NameCase& c, const std::string& at);
  std::ostringstream out_, err_;
};

void PacktoolNamesTest::Check(const NameCase& c, const std::string& at) {
  WriteFile(at + "tree/Data/Share/MessageData.dat", kSettings);
  WriteFile(at + "media/Product/files/ok.txt", "ok");
  for (const auto& [name, bytes] : c.data) WriteFile(at + "tree/Data/" + name, bytes);
  for (const auto& [name, bytes] : c.media) WriteFile(at + "media/Product/files/" + name, bytes);
  const std::string installer = Path(at + "Installer.exe");

  const int lint = Run({"lint", "--data", Path(at + "tree"), "--media", Path(at + "media")});
  const std::string lintOut = out_.str();
  const int build = Run({"build", "--program", Path("bare.exe"), "--data", Path(at + "tree"), "--media",
                         Path(at + "media"), "-o", installer, "--force"});
  const std::string buildOut = out_.str();
  for (const std::string& text : c.shown) {
    EXPECT_NE(buildOut.find(text), std::string::npos) << text << "\n" << buildOut << err_.str();
    if (text.rfind("Add:", 0) != 0) EXPECT_NE(lintOut.find(text), std::string::npos) << text << "\n" << lintOut;
  }
  if (c.packed.empty()) {
    EXPECT_EQ(lint, 1);
    EXPECT_EQ(build, 1);
    EXPECT_NE(err_.str().find("build refused"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(installer));
    return;
  }
  ASSERT_EQ(build, 0) << buildOut << err_.str();

  Files expected = c.packed;
  expected["data/share/messagedata.dat"] = kSettings;
  ASSERT_EQ(Run({"list", installer}), 0) << err_.str();
  for (const auto& [name, bytes] : expected) {
    EXPECT_NE(out_.str().find("ok        " + name + "\n"), std::string::npos) << name << "\n" << out_.str();
  }
  EXPECT_NE(out_.str().find("\n" + std::to_string(expected.size()) + " entries"), std::string::npos) << out_.str();
  ASSERT_EQ(Run({"verify", installer}), 0) << err_.str();

  // Extracted under UTF-8 names, printed as the terminal shows paths, with the packed bytes.
  ASSERT_EQ(Run({"extract", installer, "-o", Path(at + "out")}), 0) << err_.str();
  std::istringstream lines(out_.str());
  std::map<std::string, int> seen;
  for (std::string line; std::getline(lines, line);) ++seen[line];
  for (const auto& [name, bytes] : expected) EXPECT_EQ(seen[Path(at + "out") + "/" + name], 1) << out_.str();
  EXPECT_EQ(Tree(at + "out"), expected);
}

TEST_F(PacktoolNamesTest, ShiftJisUtf8AndTwinNamesAreBuiltWholeOrRefusedByName) {
  WriteFile("bare.exe", testdata::Binary(2000, 1));
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    SCOPED_TRACE(kCases[i].what);
    Check(kCases[i], std::to_string(i) + "/");
  }
}

// Linux allows in a name what Windows reads as a separator, a drive or stream, a wildcard, or not
// at all. Such a name in the Data tree or on the media is refused by name by lint and build, and
// nothing is packed: inside the program "..\..\etc\os-release" would be a path that climbs out.
TEST_F(PacktoolNamesTest, NamesHoldingWhatWindowsForbidsAreRefusedByName) {
  WriteFile("bare.exe", testdata::Binary(2000, 1));
  std::string climbing;
  for (int level = 0; level < 10; ++level) climbing += "..\\";
  climbing += "etc\\os-release";
  const struct {
    const char* what;
    std::string name;   // one level, as the Linux file system holds it
    std::string shown;  // the reason as lint prints it
  } kForbidden[] = {
      {"backslashes that climb out", climbing,
       "the name \"" + climbing + "\" holds \"\\\", which Windows does not allow in a name (bytes 2E 2E 5C"},
      {"a backslash", "a\\b.txt", "the name \"a\\b.txt\" holds \"\\\"" },
      {"<", "a<b.txt", "the name \"a<b.txt\" holds \"<\", which Windows does not allow in a name (bytes 61 3C 62"},
      {">", "a>b.txt", "the name \"a>b.txt\" holds \">\""},
      {":", "a:b.txt", "the name \"a:b.txt\" holds \":\""},
      {"a double quote", "a\"b.txt", "the name \"a\"b.txt\" holds \"\"\""},
      {"|", "a|b.txt", "the name \"a|b.txt\" holds \"|\""},
      {"?", "a?b.txt", "the name \"a?b.txt\" holds \"?\""},
      {"*", "a*b.txt", "the name \"a*b.txt\" holds \"*\""},
      {"a control character", "a\x01" "b.txt",
       "the name holds the control character 0x01, which Windows does not allow in a name (bytes 61 01 62"},
      {"the last control character", "\x1F" "b.txt", "the name holds the control character 0x1F"},
      {"Shift-JIS bytes with one", "\x95\x5C" "a?b.txt", "the name \"表a?b.txt\" holds \"?\""},
  };
  int n = 0;
  for (const auto& f : kForbidden) {
    SCOPED_TRACE(f.what);
    const NameCase inData{f.what, {{"Share/" + f.name, "planted"}, {"ok.txt", "ok"}}, {}, {}, {f.shown}};
    Check(inData, "d" + std::to_string(n) + "/");
    const NameCase inFolder{f.what, {{f.name + "/x.txt", "planted"}}, {}, {}, {f.shown}};
    Check(inFolder, "f" + std::to_string(n) + "/");
    const NameCase onMedia{f.what, {{"a.txt", "a"}}, {{f.name, "planted"}}, {}, {f.shown, "the installer could not copy it"}};
    Check(onMedia, "m" + std::to_string(n) + "/");
    ++n;
  }
  // The control characters reach the terminal as codes, in the path as in the message.
  WriteFile("c/tree/Data/Share/MessageData.dat", kSettings);
  WriteFile("c/media/Product/files/ok.txt", "ok");
  WriteFile("c/tree/Data/a\x1B[2Jb.txt", "x");
  EXPECT_EQ(Run({"lint", "--data", Path("c/tree"), "--media", Path("c/media")}), 1);
  EXPECT_NE(out_.str().find("tree/Data/a\\x1B[2Jb.txt: error: the name holds the control character 0x1B"),
            std::string::npos) << out_.str();
  EXPECT_EQ(out_.str().find('\x1B'), std::string::npos) << out_.str();
}

}  // namespace
