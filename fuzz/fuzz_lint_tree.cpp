// The whole of packtool lint over a Data\ tree and a media folder made from the input, on the
// host's real file system: the tree's names (twins, names no pack can hold), the settings file's
// encoding, the settings walk (keys, package blocks, list lines, install types, registry and
// shortcut entries), the pictures the picture keys name (decoded), and the list lines expanded
// over the media. Every finding must name a line of the settings file or none, say something,
// and format; nothing may throw.
//
// Input:
//   u16 settings size, then the bytes of Data\Share\MessageData.dat
//   then up to 8 files, each:
//     u8  bits 0-1: where (Data\Install, Data\UnInstall, Data\Share, the media folder);
//         bit 2: the content is a BMP file written from the next three bytes (width, height,
//         bits per pixel choice), followed by the content bytes as its pixels
//     the name: bytes up to a LF (at most 24; "/" and NUL taken as "_")
//     u16 content size, then the content
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "lint/Lint.h"
#include "platform/host/HostPlatform.h"
#include "settings/MessageTable.h"
#include "tests/BmpWriter.h"

namespace {

namespace fs = std::filesystem;

HostPlatform host;
fs::path rootFolder;

void RemoveTree() {
  std::error_code ignored;
  fs::remove_all(rootFolder, ignored);
}

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPlatform(&host);
  const char* folder = std::getenv("TMPDIR");
  if (!folder || !*folder) folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  rootFolder = fs::path(folder) / ("kit-fuzz-lint-" + std::to_string(::getpid()));
  std::atexit(RemoveTree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RemoveTree();
  InputCursor in(data, size);
  const std::vector<std::uint8_t> settings = in.Bytes(in.U16());
  Write(rootFolder / "tree" / "Data" / "Share" / "MessageData.dat", settings);
  // Findings name a line of the settings as read, or (the encoding) of the file's bytes, where a
  // zero byte ends no line.
  std::size_t lines = TMessageTable(std::string(settings.begin(), settings.end())).Lines().size();
  std::size_t fileLines = 1;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    if (settings[i] == '\n' || (settings[i] == '\r' && (i + 1 >= settings.size() || settings[i + 1] != '\n'))) ++fileLines;
  }
  lines = std::max(lines, fileLines);
  fs::create_directories(rootFolder / "media");
  static const char* const kPlaces[] = {"tree/Data/Install", "tree/Data/UnInstall", "tree/Data/Share", "media"};
  for (int n = 0; n < 8 && in.Left() > 0; ++n) {
    const std::uint8_t flags = in.U8();
    testbmp::TBmpFields bmp;
    if (flags & 4) {
      static const std::uint16_t kBits[] = {1, 4, 8, 16, 24, 32, 24, 24};
      bmp.width = in.U8() % 64;
      bmp.height = in.U8() % 64;
      bmp.bits = kBits[in.U8() % 8];
    }
    std::string name;
    while (in.Left() > 0 && name.size() < 24) {
      char c = static_cast<char>(in.U8());
      if (c == '\n') break;
      name.push_back(c == '/' || c == '\0' ? '_' : c);
    }
    std::vector<std::uint8_t> content = in.Bytes(in.U16());
    if (name.empty() || name == "." || name == "..") continue;
    if (flags & 4) {
      bmp.pixels = std::move(content);
      content = testbmp::WriteBmp(bmp);
    }
    Write(rootFolder / kPlaces[flags & 3] / name, content);
  }

  TLintInput input;
  input.root = rootFolder.string() + "/tree/";
  input.media = rootFolder.string() + "/media/";
  std::vector<TLintFinding> findings;
  try {
    findings = LintTree(input, LintMedia);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lint threw: %s\n", e.what());
    std::abort();
  }
  for (const TLintFinding& f : findings) {
    FUZZ_CHECK(f.line >= 0 && static_cast<std::size_t>(f.line) <= lines);
    FUZZ_CHECK(!f.message.empty());
    FUZZ_CHECK(!FormatFinding(f).empty());
  }
  return 0;
}
