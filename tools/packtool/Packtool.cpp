#include "tools/packtool/Packtool.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <ostream>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/PeImage.h"
#include "pack/uCompress.h"
#include "pack/uFilePack.h"
#include "packager/ReleaseBuilder.h"
#include "platform/Platform.h"
#include "engine/UndoGuards.h"
#include "lint/Lint.h"
#include "tools/packtool/SafeName.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  packtool build --program FILE --data DIR -o OUT [--no-compress] [--no-code] [--media DIR] [--force]\n"
    "  packtool lint --data DIR [--media DIR]\n"
    "  packtool info FILE\n"
    "  packtool list FILE\n"
    "  packtool verify FILE\n"
    "  packtool extract FILE -o DIR\n"
    "  packtool compress IN OUT\n"
    "  packtool expand IN OUT\n";

// What the terminal shows: the host's terminal takes UTF-8 and "/" separators, a Windows console
// the program's own text.
std::string ShownPath(const std::string& path) { return Platform().TerminalText(path, true); }
std::string Shown(const std::string& text) { return Platform().TerminalText(text, false); }

struct UsageError {
  std::string message;
};

// Options of the form --name VALUE / -o VALUE and plain flags; the rest are positional.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;

  Arguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
            const std::vector<std::string>& flagOptions) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      bool taken = false;
      for (const std::string& v : valueOptions) {
        if (a == v) {
          if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
          values[v] = args[++i];
          taken = true;
        }
      }
      for (const std::string& f : flagOptions) {
        if (a == f) flags[f] = taken = true;
      }
      if (taken) continue;
      if (a.size() > 1 && a[0] == '-') throw UsageError{"unknown option " + a};
      positional.push_back(a);
    }
  }
  const std::string& Required(const std::string& option) const {
    auto it = values.find(option);
    if (it == values.end()) throw UsageError{"missing " + option};
    return it->second;
  }
};

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

std::string VersionText(std::uint32_t version) {
  return std::to_string(version / 10) + "." + std::to_string(version % 10);
}

// Where the pack of a file lies: after the program image when the file ends with a trailer of a
// generated program (before the certificate table of a signed one), else the whole file.
struct Region {
  bool hasTrailer = false;
  ExeTrailer trailer;
  pe::CertificateTable certificates;
  std::int64_t fileSize = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string problem;  // why the region cannot hold a pack
};

Region LocateRegion(const std::string& path) {
  Region region;
  auto file = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  region.fileSize = file->Size();
  region.end = region.fileSize;
  region.certificates = pe::ReadCertificateTable(*file);
  if (ReadExeTrailer(*file, region.trailer) && IsKnownMagic(region.trailer.magic)) {
    region.hasTrailer = true;
    region.start = region.trailer.packStart;
    region.end = region.trailer.offset;
    if (region.start < 0 || region.start > region.end) {
      region.problem = "the trailer's pack start " + std::to_string(region.start) + " lies outside the file";
    } else if (region.start == region.end) {
      region.problem = "the pack region is empty";
    }
  }
  return region;
}

// Opens the pack of a file, or reports why it does not open and returns null.
std::unique_ptr<TFilePack> OpenPack(const std::string& path, const Region& region, std::ostream& err) {
  if (!region.problem.empty()) {
    err << "packtool: " << ShownPath(path) << ": not a pack: " << region.problem << "\n";
    return nullptr;
  }
  auto pack = std::make_unique<TFilePack>(path, false, false, region.start, region.end);
  if (pack->OpenFailed) {
    err << "packtool: " << ShownPath(path) << ": not a pack of this kit\n";
    return nullptr;
  }
  return pack;
}

const char* StateText(StoredState state) {
  switch (state) {
    case StoredState::Ok: return "ok";
    case StoredState::Unchecked: return "unchecked";
    case StoredState::Damaged: return "DAMAGED";
    case StoredState::Outside: return "OUTSIDE";
  }
  return "?";
}

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  auto out = Platform().OpenFile(path, FileMode::Create, FileShare::DenyWrite);
  if (size) out->Write(data, size);
}

// Finds the Data folder of a build tree in any letter case; reports and answers empty when there
// is none, or more than one (Data and data on a file system that tells them apart).
std::string FindDataFolder(const std::string& root, std::ostream& err) {
  std::vector<std::string> found;
  for (const FindEntry& entry : Platform().FindFiles(root + "*")) {
    if ((entry.attributes & attr::Directory) && FoldCase(entry.name) == "data") found.push_back(entry.name);
  }
  if (found.empty()) {
    err << "packtool: no Data folder in " << ShownPath(root) << "\n";
    return std::string();
  }
  if (found.size() > 1) {
    err << "packtool: " << ShownPath(root + found[0]) << " and " << ShownPath(root + found[1])
        << " are both the Data folder, letter case ignored; one would be packed in place of the other: rename one "
           "of them\n";
    return std::string();
  }
  return found[0];
}

int Build(const Arguments& a, std::ostream& out, std::ostream& err) {
  ReleaseBuild build;
  build.programPath = a.Required("--program");
  build.root = WithTrailingBackslash(a.Required("--data"));
  build.outputPath = a.Required("-o");
  build.compress = !a.flags.count("--no-compress");
  build.code = !a.flags.count("--no-code");
  if (!a.positional.empty()) throw UsageError{"unexpected argument " + a.positional[0]};
  const std::string data = FindDataFolder(build.root, err);
  if (data.empty()) return 1;
  build.dataFolder = data + "\\";
  // The settings (and, given the media folder, the product's names) are checked first: errors stop
  // the build unless --force; an installation that would reach outside its folders or lose track
  // of a file is never built, since the installer would refuse it anyway.
  const auto media = a.values.find("--media");
  const std::vector<TLintFinding> findings =
      LintTree({build.root, build.dataFolder, media != a.values.end() ? media->second : std::string()});
  const int lintErrors = ReportFindings(findings, out);
  if (HasUnsafeFinding(findings)) {
    err << "packtool: build refused: the settings or the product's names reach outside their folders or cannot be "
           "recorded for the uninstaller, or names of the tree cannot be packed as they are (see the errors above)\n";
    return 1;
  }
  if (lintErrors > 0 && !a.flags.count("--force")) {
    err << "packtool: build stopped by " << lintErrors << " error(s) in the settings (--force builds anyway)\n";
    return 1;
  }
  try {
    // The builder's lines name the files it packs, with no other backslash.
    BuildInstaller(build, [&](const std::string& line) { out << ShownPath(line) << "\n"; });
  } catch (...) {
    // A half-written installer must not be mistaken for a finished one.
    Platform().RemoveFile(build.outputPath);
    throw;
  }
  return 0;
}

// Whether the file is signed: its security directory and where the table it names lies.
void DescribeSignature(const Region& region, std::ostream& out) {
  const pe::CertificateTable& table = region.certificates;
  if (!table.named) {
    out << "signed: no\n";
    return;
  }
  const std::string where = std::to_string(table.offset) + " .. " + std::to_string(table.offset + table.size) + " (" +
                            std::to_string(table.size) + " bytes)";
  if (table.atEnd) {
    out << "signed: yes, certificate table at " << where << "\n";
  } else {
    out << "signed: the security directory names a certificate table at " << where
        << ", which does not end at the end of the file: no signature can be valid\n";
  }
  if (region.trailer.beforeSignature) {
    out << "trailer at: " << region.trailer.offset << ", before the certificate table\n";
  }
}

int Info(const std::string& path, std::ostream& out, std::ostream& err) {
  const Region region = LocateRegion(path);
  out << "file: " << ShownPath(path) << " (" << region.fileSize << " bytes)\n";
  DescribeSignature(region, out);
  if (region.hasTrailer) {
    out << "trailer: magic " << Hex(region.trailer.magic) << ", " << DescribeMagic(region.trailer.magic) << "\n";
    out << "pack start: " << region.trailer.packStart << "\n";
  } else {
    out << "trailer: none (" << DescribeMagic(region.trailer.magic) << "); the whole file is read as the region\n";
  }
  out << "region: " << region.start << " .. " << region.end << "\n";
  auto pack = OpenPack(path, region, err);
  if (!pack) {
    out << "opens as a pack: no\n";
    return 1;
  }
  out << "pack version: " << VersionText(pack->Version()) << "\n";
  out << "entries: " << pack->EntryCount() << "\n";
  if (pack->Version() == 10) out << "index: none (version 1.0)\n";
  else out << "index: " << (pack->IndexLoaded() ? "loaded" : "DOES NOT LOAD (entries cannot be found by name)") << "\n";
  out << "opens as a pack: yes\n";
  return 0;
}

int List(const std::string& path, std::ostream& out, std::ostream& err) {
  auto pack = OpenPack(path, LocateRegion(path), err);
  if (!pack) return 1;
  out << "   payload     stored  flags checksum  name\n";
  for (int i = 0; i < pack->EntryCount(); ++i) {
    const TFilePackEntry& e = pack->Entry(i);
    char line[64];
    std::snprintf(line, sizeof line, "%10u %10u  %c%c    %-9s ", e.payloadSize, e.storedSize, e.compressed ? 'C' : '-',
                  e.scrambled ? 'S' : '-', StateText(pack->CheckStored(i)));
    out << line << ShownPath(pack->Name(i)) << "\n";
  }
  out << pack->EntryCount() << " entries (C compressed, S scrambled)\n";
  return 0;
}

// Why entry i is not expanded, decided from the directory alone: a payload size its stored bytes
// cannot reach, or one that takes the payloads read so far (spent) past what the whole pack can
// expand to. Empty when it is read; its size is then counted in spent.
std::string ExpansionRefusal(const TFilePack& pack, int i, std::uint64_t& spent) {
  const TFilePackEntry& entry = pack.Entry(i);
  const std::uint64_t largest = pack.LargestPayload(i);
  if (entry.compressed && entry.payloadSize > largest) {
    return "the directory gives a payload of " + std::to_string(entry.payloadSize) + " bytes; its " +
           std::to_string(entry.storedSize) + " stored bytes expand to at most " + std::to_string(largest) +
           "; not expanded";
  }
  const std::uint64_t size = entry.compressed ? entry.payloadSize : entry.storedSize;
  if (size > pack.PayloadBudget() - spent) {
    return "the payloads add up to more than the pack's " +
           std::to_string(pack.RegionEnd() - pack.RegionStart()) + " bytes can expand to (" +
           std::to_string(pack.PayloadBudget()) + "); not expanded";
  }
  spent += size;
  return std::string();
}

int Verify(const std::string& path, std::ostream& out, std::ostream& err) {
  auto pack = OpenPack(path, LocateRegion(path), err);
  if (!pack) return 1;
  int damaged = 0;
  std::uint64_t spent = 0;
  std::map<std::string, int> lastByName;
  for (int i = 0; i < pack->EntryCount(); ++i) {
    const std::string& name = pack->Name(i);
    lastByName[name] = i;
    const StoredState state = pack->CheckStored(i);
    std::string problem;
    if (state == StoredState::Outside) problem = "stored bytes lie outside the pack";
    else if (state == StoredState::Damaged) problem = "checksum differs";
    else problem = ExpansionRefusal(*pack, i, spent);
    if (problem.empty()) {
      if (auto data = pack->GetEntry(i); !data) problem = "payload does not expand";
      else if (data->Size() != pack->Entry(i).payloadSize) {
        problem = "payload is " + std::to_string(data->Size()) + " bytes, the directory says " +
                  std::to_string(pack->Entry(i).payloadSize);
      }
    }
    if (!problem.empty()) {
      err << "damaged: " << ShownPath(name) << ": " << problem << "\n";
      ++damaged;
    }
  }
  if (pack->Version() != 10) {
    if (!pack->IndexLoaded()) {
      err << "damaged: the name index does not load\n";
      ++damaged;
    } else {
      for (const auto& [name, last] : lastByName) {
        if (pack->IndexOf(name) != last) {
          err << "damaged: the name index does not lead to " << ShownPath(name) << "\n";
          ++damaged;
        }
      }
    }
  }
  if (damaged) {
    err << ShownPath(path) << ": " << damaged << " problem(s) in " << pack->EntryCount() << " entries\n";
    return 1;
  }
  out << ShownPath(path) << ": " << pack->EntryCount() << " entries OK\n";
  return 0;
}

int Extract(const std::string& path, const std::string& folder, std::ostream& out, std::ostream& err) {
  auto pack = OpenPack(path, LocateRegion(path), err);
  if (!pack) return 1;
  const std::string root = WithTrailingBackslash(folder);
  int failures = 0;
  std::uint64_t spent = 0;
  std::set<std::u16string> taken;
  for (int i = 0; i < pack->EntryCount(); ++i) {
    const std::string& name = pack->Name(i);
    const std::string shown = ShownPath(name);
    std::string relative;
    if (!SafeRelativePath(name, relative)) {
      err << "refused: " << shown << ": the name would leave the output folder\n";
      ++failures;
      continue;
    }
    if (const std::string problem = WindowsNameProblem(relative); !problem.empty()) {
      err << "refused: " << shown << ": " << problem << "\n";
      ++failures;
      continue;
    }
    if (!taken.insert(FoldedWideName(relative)).second) {
      err << "duplicate: " << shown << ": an entry of this name was extracted already; this one is not\n";
      ++failures;
      continue;
    }
    if (const std::string refusal = ExpansionRefusal(*pack, i, spent); !refusal.empty()) {
      err << "damaged: " << shown << ": " << refusal << "\n";
      ++failures;
      continue;
    }
    auto data = pack->GetEntry(i);
    if (!data) {
      err << "damaged: " << shown << ": not extracted\n";
      ++failures;
      continue;
    }
    // Nothing is written through a link or junction that lies in the output folder already.
    if (!undoguard::NoLinkBelow(root, relative)) {
      err << "refused: " << shown << ": a link lies on its way in the output folder\n";
      ++failures;
      continue;
    }
    const std::string target = root + relative;
    const std::string parent = FolderPartAtBackslash(target);
    if (!parent.empty() && !Platform().CreateFolders(parent)) {
      err << "packtool: cannot create folder " << ShownPath(parent) << "\n";
      ++failures;
      continue;
    }
    try {
      // A new file only: an existing one (or a link of that name) is never written into.
      auto file = Platform().OpenFile(target, FileMode::CreateNew, FileShare::DenyWrite);
      if (!data->Bytes().empty()) file->Write(data->Memory(), data->Bytes().size());
    } catch (const EStreamError& e) {
      err << "refused: " << shown << ": " << ShownPath(e.what()) << "\n";
      ++failures;
      continue;
    }
    out << ShownPath(target) << "\n";
  }
  return failures ? 1 : 0;
}

int Transform(const std::string& in, const std::string& outPath, bool expand, std::ostream& err) {
  const std::vector<std::uint8_t> input = ReadWholeFile(in);
  std::vector<std::uint8_t> output;
  if (!expand) {
    output = CompressBytes(input.data(), input.size());
  } else if (!ExpandBytes(input.data(), input.size(), output)) {
    err << "packtool: " << ShownPath(in) << ": not a valid compressed stream\n";
    return 1;
  }
  WriteWholeFile(outPath, output.data(), output.size());
  return 0;
}

// lint: exit 0 without errors (warnings alone included), 1 with errors.
int Lint(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (!a.positional.empty()) throw UsageError{"unexpected argument " + a.positional[0]};
  TLintInput input;
  input.root = WithTrailingBackslash(a.Required("--data"));
  const std::string data = FindDataFolder(input.root, err);
  if (data.empty()) return 1;
  input.dataFolder = data + "\\";
  if (auto media = a.values.find("--media"); media != a.values.end()) input.media = media->second;
  return ReportFindings(LintTree(input), out) > 0 ? 1 : 0;
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) throw UsageError{"no command"};
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "build") {
    return Build(Arguments(rest, {"--program", "--data", "-o", "--media"}, {"--no-compress", "--no-code", "--force"}), out, err);
  }
  if (command == "lint") return Lint(Arguments(rest, {"--data", "--media"}, {}), out, err);
  if (command == "extract") {
    Arguments a(rest, {"-o"}, {});
    if (a.positional.size() != 1) throw UsageError{"extract takes one FILE"};
    return Extract(a.positional[0], a.Required("-o"), out, err);
  }
  Arguments a(rest, {}, {});
  if (command == "info" || command == "list" || command == "verify") {
    if (a.positional.size() != 1) throw UsageError{command + " takes one FILE"};
    if (command == "info") return Info(a.positional[0], out, err);
    if (command == "list") return List(a.positional[0], out, err);
    return Verify(a.positional[0], out, err);
  }
  if (command == "compress" || command == "expand") {
    if (a.positional.size() != 2) throw UsageError{command + " takes IN and OUT"};
    return Transform(a.positional[0], a.positional[1], command == "expand", err);
  }
  throw UsageError{"unknown command " + command};
}

}  // namespace

int RunPacktool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    return Dispatch(args, out, err);
  } catch (const UsageError& e) {
    err << "packtool: " << Shown(e.message) << "\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    // File errors name a path; no other backslash is in them.
    err << "packtool: " << ShownPath(e.what()) << "\n";
    return 1;
  }
}
