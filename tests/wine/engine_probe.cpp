// Runs the finishing phases of an installation for real: registry values, shell links and
// UnInstall.exe. engine_under_wine.sh packs this program with a Data\ tree into Installer.exe,
// as the packager does, and starts that; the uninstaller it writes is this program again, with
// the uninstall record in its pack, so that a copy of it can undo the installation.
//
//   Installer.exe install TARGETDIR MARK   as the progress page after the copying: a few files
//                                          stand in for the copied ones (one named MARK.txt), then
//                                          the three phases; settings from the own pack
//   UnInstall.exe undo TARGETROOT          reads the record from the own pack and undoes it,
//                                          last line first
//
// Output: name=value lines in Shift-JIS; line breaks inside values are written as \r and \n.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/PathParts.h"
#include "engine/RegistryEntries.h"
#include "engine/UninstallRecord.h"
#include "engine/UninstallerPlacement.h"
#include "engine/uShortcut.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/uFilePack.h"
#include "platform/Platform.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Win32Platform.h"
#include "settings/DataFiles.h"
#include "settings/MessageTable.h"

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

void Line(const std::string& name, const std::string& value) {
  const std::string line = name + "=" + Escaped(value) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// The running program's pack, as start-up opens it; refuses a program of the wrong kind.
struct OwnProgram {
  std::string path;
  ExeTrailer trailer;
  std::unique_ptr<TFilePack> pack;

  explicit OwnProgram(std::uint32_t expectedMagic) : path(Platform().ExecutablePath()) {
    std::int64_t size = 0;
    {
      auto file = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
      size = file->Size();
      if (!ReadExeTrailer(*file, trailer) || trailer.magic != expectedMagic) {
        throw std::runtime_error("the program does not carry the expected trailer");
      }
    }
    pack = std::make_unique<TFilePack>(path, false, false, trailer.packStart, size - packformat::kTrailerSize);
    if (pack->OpenFailed) throw std::runtime_error("the program's pack does not open");
  }
};

void WriteText(const std::string& path, const std::string& text) {
  auto out = Platform().OpenFile(path, FileMode::Create, FileShare::DenyWrite);
  out->Write(text.data(), text.size());
}

int Install(const std::string& targetDir, const std::string& mark) {
  OwnProgram own(packformat::kMagicInstaller);
  const TDataFiles files(own.pack.get(), FolderPart(own.path));
  const auto settings = files.Load("Data\\Share\\MessageData.dat");
  if (!settings) throw std::runtime_error("no settings in the pack");
  const TMessageTable messages(std::string(settings->Bytes().begin(), settings->Bytes().end()));

  // What the copying engine would have left: files below the target root and their lines.
  const std::string dest = messages.Value("DestDirectory");
  const std::string targetRoot = WithTrailingBackslash(targetDir) + dest;
  Platform().CreateFolders(targetRoot + "Docs");
  WriteText(targetRoot + "App.exe", "stands for the program");
  WriteText(targetRoot + "Docs\\readme.txt", "read me");
  WriteText(targetRoot + mark + ".txt", mark);
  std::vector<std::string> record = {record::SubLine(dest), record::UninstallerLine(), record::FileLine("App.exe", 0),
                                     record::FolderLine("Docs\\"), record::FileLine("Docs\\readme.txt", 0),
                                     record::FileLine(mark + ".txt", 0)};

  const TFinishContext context{messages, targetRoot, [](const std::string& text, const std::string& button) {
                                 Line("notice", text + "|" + button);
                               }};
  Line("registry", WriteRegistryEntries(context, record) ? "1" : "0");
  CreateShortcuts(context, TShortcutChoices{true, true, true, false}, record);
  const TUninstallerPlacement placed = PlaceUninstaller(context, {own.path, own.trailer.packStart, &files}, record);
  Line("placed", placed.placed ? "1" : "0");
  for (const std::string& name : placed.leftOut) Line("leftout", name);
  Line("packstart", std::to_string(own.trailer.packStart));

  for (const std::string& line : record) {
    Line("record", line);
    const std::string path = line.substr(5);
    if (line.starts_with("link,") && path.ends_with(".lnk")) {
      ShellLinkData link;
      const bool read = Platform().ReadShellLink(path, link);
      Line("lnk", path + "|" + (read ? "1" : "0") + "|" + link.target + "|" + link.arguments + "|" +
                      link.workingFolder + "|" + link.description + "|" + link.iconPath + "," +
                      std::to_string(link.iconIndex));
    }
  }
  return 0;
}

// A plain walk backwards through the record, enough to show that the record names everything the
// phases made. The uninstaller's own processing replaces this once it exists.
bool UndoLine(const std::string& text, const std::string& targetRoot) {
  const record::Line line = record::ParseRecordLine(text);
  const std::vector<std::string>& f = line.fields;
  if (f.size() < 2) return true;
  IPlatform& p = Platform();
  const auto isFolder = [](const std::string& path) { return WithTrailingBackslash(path) == path; };
  switch (line.kind) {
    case record::Kind::Sub: {
      // The chain that DestDirectory added below TargetDir, deepest first; only empty levels go.
      const std::string& dest = f[1];
      if (targetRoot.size() < dest.size() || targetRoot.compare(targetRoot.size() - dest.size(), dest.size(), dest) != 0) {
        return false;
      }
      std::string chain = dest;
      bool all = true;
      while (!chain.empty()) {
        all = p.RemoveFolder(targetRoot.substr(0, targetRoot.size() - dest.size()) + chain) && all;
        chain = FolderPartAtBackslash(WithoutTrailingBackslash(chain));
      }
      return all;
    }
    case record::Kind::File: {
      const std::string path = targetRoot + f[1];
      return isFolder(path) ? p.RemoveFolder(path) : p.RemoveFile(path);
    }
    case record::Kind::Link: return isFolder(f[1]) ? p.RemoveFolder(f[1]) : p.RemoveFile(f[1]);
    case record::Kind::Reg: {
      auto registry = p.OpenRegistry(regaccess::Write);
      if (!registry || !SelectRootKey(*registry, f[1])) return false;
      if (f.size() == 3) return registry->DeleteKey(f[2]);
      return f.size() == 4 && registry->OpenKey(f[2], false) && registry->DeleteValue(f[3]);
    }
    case record::Kind::Other: return false;
  }
  return false;
}

int Undo(const std::string& targetRoot) {
  OwnProgram own(packformat::kMagicUninstaller);
  const auto stored = own.pack->GetEntryByName("UnInstallData.dat");
  if (!stored) throw std::runtime_error("no record in the pack");
  const std::vector<std::string> lines =
      record::SplitRecord(std::string(stored->Bytes().begin(), stored->Bytes().end()));
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    Line("undo", *it + "|" + (UndoLine(*it, WithTrailingBackslash(targetRoot)) ? "1" : "0"));
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end with LF only, whatever the console does
  Win32Platform platform;
  SetPlatform(&platform);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromWide(argv[i]));
  try {
    if (args.size() == 3 && args[0] == "install") return Install(args[1], args[2]);
    if (args.size() == 2 && args[0] == "undo") return Undo(args[1]);
    std::fputs("usage: engine_probe install TARGETDIR MARK | undo TARGETROOT\n", stderr);
    return 2;
  } catch (const std::exception& e) {
    Line("error", e.what());
    return 1;
  }
}
