// Reads the record of the UnInstall.exe a reinstall is about to replace (ReadUninstallerRecord),
// whatever lies there, and merges it into a new record. The first byte picks the form of the rest:
//   even: the rest is the file as it stands on disk;
//   odd:  the rest describes an uninstaller that the target writes as the placement does (program
//         bytes, pack with the record entry, trailer), then damages at a few chosen bytes:
//           u8  bits 0-1: which trailer magic; bit 2: the record entry under another name
//           u8  program size, then the program bytes
//           u16 record text size, then the text
//           the rest: up to 16 damages of u32 file position (mod file size), u8 value XORed in
// An undamaged uninstaller gives its record back line for line; anything else may give no lines
// but never crashes, throws or reads outside the file. The merge of what was read, under the
// filter of a product's settings with shortcuts in every place, then holds what every merge must
// (fuzz/MergeChecks.h).
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "engine/RecordCarry.h"
#include "engine/UninstallRecord.h"
#include "engine/UninstallerPlacement.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MergeChecks.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "platform/host/HostPlatform.h"
#include "settings/MessageTable.h"

namespace {

HostPlatform host;
std::string filePath;

const std::string kSettings =
    "KeyName=Tool\r\nShortcutMenuName=Kit\\Tool\\\r\nShortcut0=App,%%%dir\\App.exe\r\n"
    "ShortcutDesktop0=App,%%%dir\\App.exe\r\nShortcutStartup3=Agent,%%%dir\\Agent.exe\r\n";
record::CarryFilter mayCarry;

const std::vector<std::string> kNewRecord = {"sub,Tool\\", "file,UnInstall.exe", "file,Bin\\", "file,Bin\\a.txt,0",
                                             "file,Settings.ini,0"};

void WriteFile(const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(filePath.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  FUZZ_CHECK(std::fclose(f) == 0);
}

// The uninstaller as described by the input; true when it is written undamaged with its record
// where the reader looks for it.
bool WriteUninstaller(InputCursor& in, std::vector<std::string>& expected) {
  const std::uint8_t options = in.U8();
  const std::uint32_t magics[] = {packformat::kMagicUninstaller, packformat::kMagicInstaller,
                                  packformat::kMagicInPlace, 0};
  const std::uint32_t magic = magics[options & 3];
  const std::vector<std::uint8_t> program = in.Bytes(in.U8());
  const std::string text = in.Text(in.U16());
  WriteFile(program);
  {
    TFilePack writer(filePath, PackOpen::Write, static_cast<std::int64_t>(program.size()), 0);
    TMemoryStream source(text.data(), text.size());
    writer.Add((options & 4) ? "UnInstallData.txt" : "UnInstallData.dat", source, true, true);
    FUZZ_CHECK(writer.Save());
  }
  {
    auto file = Platform().OpenFile(filePath, FileMode::OpenReadWrite, FileShare::DenyWrite);
    AppendExeTrailer(*file, ExeTrailer{static_cast<std::int64_t>(program.size()), magic});
  }
  std::vector<std::uint8_t> file = ReadWholeFile(filePath);
  bool damaged = false;
  for (int k = 0; k < 16 && in.Left() >= 5; ++k) {
    const std::uint32_t at = in.U32() % file.size();
    const std::uint8_t value = in.U8();
    file[at] ^= value;
    damaged = damaged || value != 0;
  }
  if (damaged) WriteFile(file);
  expected = record::SplitRecord(text);
  return !damaged && magic == packformat::kMagicUninstaller && !(options & 4);
}

void RemoveFile() { ::unlink(filePath.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPlatform(&host);
  mayCarry = CarryFromSettings(TMessageTable(kSettings));
  // One file per process, rewritten for every input (see fuzz_pack_reader).
  const char* folder = std::getenv("TMPDIR");
  if (!folder || !*folder) folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  filePath = std::string(folder) + "/kit-fuzz-uninstaller-" + std::to_string(::getpid()) + ".exe";
  std::atexit(RemoveFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  InputCursor in(data + 1, size - 1);
  std::vector<std::string> expected;
  bool intact = false;
  try {
    if (data[0] & 1) {
      intact = WriteUninstaller(in, expected);
    } else {
      WriteFile(in.Rest());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "writing the uninstaller threw: %s\n", e.what());
    std::abort();
  }
  const std::vector<std::string> earlier = ReadUninstallerRecord(filePath);
  if (intact) FUZZ_CHECK(earlier == expected);
  CheckMerge(kNewRecord, earlier, record::MergeEarlierRecord(kNewRecord, earlier, mayCarry), mayCarry);
  return 0;
}
