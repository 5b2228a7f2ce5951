// The install side of the engine over any install list: list lines become names, names become
// copies and folders, and every step is recorded for the uninstaller. On the host platform, with a
// small source tree on D: and an empty C:, whatever the lines:
//   - the installation leaves Installing within a bounded number of steps: done, failed, or
//     undone (a missing disk nobody answers) with nothing left on C:;
//   - every record line parses back as a "sub" or "file" line, and every path it names lies below
//     the target root (no rooted path, drive, ":" or ".." level), as the uninstaller will read it;
//   - the record survives its stored form (CR LF lines) unchanged;
//   - nothing is written on C: outside the target root, and the source tree is left as it was;
//   - when done, every recorded file that the medium has is there, and the bytes written are theirs;
//   - a rollback afterwards (when the input asks for one) ends in UndoDone with every file the
//     installation made gone.
//
// Input: one flag byte (bits 0-1: the DestDirectory, bit 2: roll back afterwards), then the list
// lines, one per line of text.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/uAnsiLowerCase.h"
#include "engine/UninstallRecord.h"
#include "engine/Install.h"
#include "fuzz/FuzzSupport.h"
#include "platform/host/HostPlatform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSteps = 20000;
constexpr std::size_t kMaxLines = 24;

// The source tree below D:\Setup\, by Windows path and content.
const std::map<std::string, std::string>& SourceFiles() {
  static const std::map<std::string, std::string> files = {
      {"a.txt", "alpha"},
      {"Readme.TXT", "read me"},
      {"Program\\b.dll", std::string(3000, 'b')},
      {"Program\\sub\\c.dat", "c"},
      {"Program\\sub\\deeper\\d.bin", std::string(100, '\0')},
      {"\x95\x5C\\\x83\x65\x83\x58\x83\x67.txt", "kanji"},  // a trail byte 0x5C in a folder name
      {"odd,name.txt", "comma"},
      {"Data\\e.ini", "[x]"},
  };
  return files;
}

struct Sandbox {
  HostPlatform host;
  fs::path root;

  // In TMPDIR, which the smoke run points at its work folder: libFuzzer ends without destructors.
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "kit-fuzz-install-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    host.SetSandbox(root.string());
    SetPlatform(&host);
    for (const auto& [name, content] : SourceFiles()) {
      const fs::path p = host.MapPath("D:\\Setup\\" + name);
      fs::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << content;
    }
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Host paths of every file below a drive's folder.
  std::set<std::string> FilesBelow(const std::string& drive) const {
    std::set<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root / drive, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file()) out.insert(it->path().string());
    }
    return out;
  }
};

bool StaysBelow(const std::string& relative) {
  if (relative.empty()) return true;
  if (relative[0] == '\\' || relative[0] == '/') return false;
  std::string level;
  for (std::size_t i = 0; i <= relative.size();) {
    const std::size_t len = i < relative.size() ? CharLengthAt(relative, i) : 1;
    const bool end = i == relative.size() || (len == 1 && (relative[i] == '\\' || relative[i] == '/'));
    if (end) {
      if (level == ".." || level.find(':') != std::string::npos) return false;
      level.clear();
    } else {
      level.append(relative, i, len);
    }
    i += len;
  }
  return true;
}

void Drive(TInstall& engine) {
  for (int steps = 0; engine.State() == TInstall::Installing || engine.State() == TInstall::Undoing; ++steps) {
    FUZZ_CHECK(steps < kMaxSteps);
    try {
      engine.Tick();
    } catch (const std::exception&) {
      // A source that cannot be read ends the installation in Failed; the record stays checked.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Sandbox sandbox;
  SetPlatform(&sandbox.host);
  std::error_code ec;
  fs::remove_all(sandbox.root / "C", ec);
  fs::create_directories(sandbox.root / "C");

  InputCursor in(data, size);
  const std::uint8_t flags = in.U8();
  static const char* const kDest[] = {"", "Tool\\", "Vendor\\Tool\\", "\x95\x5C\\"};
  const std::string dest = kDest[flags & 3];
  // Split as the settings file's lines are (CR, LF or CR LF end a line, a zero byte ends the
  // text), so that no line holds a byte the settings reader never hands on.
  const std::vector<std::uint8_t> rest = in.Rest();
  std::vector<std::string> lines = record::SplitRecord(std::string(rest.begin(), rest.end()));
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);

  const std::set<std::string> sourceBefore = sandbox.FilesBelow("D");
  TInstall engine;
  engine.StartInstall("D:\\Setup\\", "C:\\Apps\\", lines, dest);
  if (lines.empty()) {  // nothing to install: nothing starts
    FUZZ_CHECK(engine.State() == TInstall::Idle && engine.RecordLines().empty());
    return 0;
  }
  Drive(engine);
  // A line whose files are missing asks for its disk; with no one to answer, the installation is
  // rolled back and ends undone.
  FUZZ_CHECK(engine.State() == TInstall::InstallDone || engine.State() == TInstall::Failed ||
             engine.State() == TInstall::UndoDone);
  if (engine.State() == TInstall::UndoDone) FUZZ_CHECK(sandbox.FilesBelow("C").empty());
  FUZZ_CHECK(engine.TargetRoot() == "C:\\Apps\\" + dest);

  const std::vector<std::string> recorded = engine.RecordLines();
  FUZZ_CHECK(record::SplitRecord(record::JoinRecord(recorded)) == recorded);
  std::set<std::string> recordedFiles;
  for (const std::string& text : recorded) {
    const record::Line line = record::ParseRecordLine(text);
    FUZZ_CHECK(line.kind == record::Kind::Sub || line.kind == record::Kind::File);
    FUZZ_CHECK(line.fields.size() >= 2 && line.fields.size() <= 3);
    FUZZ_CHECK(StaysBelow(line.fields[1]));
    if (line.kind == record::Kind::Sub) FUZZ_CHECK(line.fields[1] == dest);
    if (line.kind == record::Kind::File && line.fields.size() == 3) recordedFiles.insert(line.fields[1]);
  }

  // Nothing outside the target root; the source as it was.
  const std::string targetHost = sandbox.host.MapPath(engine.TargetRoot());
  for (const std::string& file : sandbox.FilesBelow("C")) {
    FUZZ_CHECK(file.compare(0, targetHost.size(), targetHost) == 0);
  }
  FUZZ_CHECK(sandbox.FilesBelow("D") == sourceBefore);

  if (engine.State() == TInstall::InstallDone) {
    std::int64_t bytes = 0;
    std::set<std::string> counted;
    for (const std::string& file : recordedFiles) {
      if (!counted.insert(FoldCase(file)).second) continue;
      // A listed name that is not on the medium is recorded all the same, and copies nothing.
      const std::string target = engine.TargetRoot() + file;
      FUZZ_CHECK(Platform().FileExists(target) == Platform().FileExists("D:\\Setup\\" + file));
      if (Platform().FileExists(target)) {
        bytes += Platform().OpenFile(target, FileMode::OpenRead, FileShare::DenyNone)->Size();
      }
    }
    FUZZ_CHECK(engine.BytesWritten() == bytes);
  }

  if ((flags & 4) && engine.State() != TInstall::UndoDone) {
    engine.Rollback();
    Drive(engine);
    FUZZ_CHECK(engine.State() == TInstall::UndoDone);
    FUZZ_CHECK(engine.UndoIndex() == -1);
    FUZZ_CHECK(sandbox.FilesBelow("C").empty());
  }
  return 0;
}
