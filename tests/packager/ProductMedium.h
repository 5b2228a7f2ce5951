// A tiny medium of a single-file release, shared by the packager's and packtool's tests: a
// program, a Data\ tree whose settings ask for a single file, and the product's files below
// Product\ (SrcDirectory) in the test's folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/TestData.h"
#include "tests/TestSupport.h"

// 表\説明.txt: 表 is 0x95 0x5C, whose trail byte is a backslash.
inline const std::string kJapaneseName = "\x95\x5C\\\x90\xE0\x96\xBE.txt";

// Two install types that share a file; a folder line, a pattern line, a Japanese name, a name
// listed in other letter case than the medium spells it, a pack part the installer passes over.
inline const std::string kProductSettings =
    "KeyName=Tool\r\n"
    "SingleFile=true\r\n"
    "SrcDirectory=Product\\\r\n"
    "package0=\r\n"
    "{\r\n"
    "  0,Shared.dll,0\r\n"
    "  0,Docs\\,0\r\n"
    "  0,*.txt,0\r\n"
    "}\r\n"
    "package1=\r\n"
    "{\r\n"
    "  0,shared.dll,0\r\n"
    "  0,\x95\x5C\\\x90\xE0\x96\xBE.txt,0\r\n"
    "  0,Bin\\readme.txt,1\r\n"
    "}\r\n";

// The catalogue names, in order: type 0's lines, then what type 1 adds.
inline const std::vector<std::string> kExpectedNames = {
    "Shared.dll", "Docs\\a.txt", "Docs\\Sub\\b.txt", "notes.txt", "z.txt", kJapaneseName, "Bin\\ReadMe.TXT"};

class ProductMediumTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    WriteInputs();
  }
  void WriteInputs() {
    std::filesystem::remove_all(Path("Product"));
    std::filesystem::remove(Path("Installer.exe"));
    WriteFile("bare.exe", testdata::Binary(5000, 1));
    WriteFile("Data/Share/MessageData.dat", kProductSettings);
    WriteFile("Data/Install/Top.bmp", testdata::Picture(40, 30, 2));
    Medium("Shared.dll", testdata::Binary(3000, 3));
    Medium("Docs/a.txt", testdata::Text(700, 4));
    Medium("Docs/Sub/b.txt", {});
    Medium("Docs/big._pack", testdata::Binary(100, 5));
    Medium("notes.txt", testdata::Text(50, 6));
    Medium("z.txt", testdata::Text(20000, 7));
    Medium("\xE8\xA1\xA8/\xE8\xAA\xAC\xE6\x98\x8E.txt", testdata::Text(300, 8));  // in UTF-8 on the host
    Medium("Bin/ReadMe.TXT", testdata::Text(90, 9));
    Medium("unlisted.bin", testdata::Binary(100, 10));
  }
  void Medium(const std::string& name, const std::vector<std::uint8_t>& bytes) { WriteFile("Product/" + name, bytes); }
  // The bytes a catalogue name stands for.
  std::vector<std::uint8_t> MediumBytes(const std::string& catalogName) {
    return ReadWholeFile(Path("Product") + "/" + catalogName);
  }
};
