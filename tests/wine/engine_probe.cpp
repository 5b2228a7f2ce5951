// Runs the install engine for real: the stepwise copying, then the finishing phases (registry
// values, shell links, UnInstall.exe), and the undo. engine_under_wine.sh packs this program with a
// Data\ tree into Installer.exe, as the packager does, and starts that; the uninstaller it writes
// is this program again, with the uninstall record in its pack, so that a copy of it can undo the
// installation.
//
//   Installer.exe install TARGETDIR MARK   as the progress page does: the engine copies a small
//                                          product (one file named MARK.txt) from the folder
//                                          "medium" beside the program, step by step, then the
//                                          three phases run; settings from the own pack
//   UnInstall.exe undo TARGETROOT          reads the record from the own pack and lets the engine
//                                          undo it, one line per step, last line first
//   Installer.exe cancel TARGETDIR MARK    as install, but cancelled just before the last file is
//                                          copied: the engine's rollback runs to its end
//   UnInstall.exe undo-record TARGETROOT FILE   undoes the record lines of FILE (Shift-JIS) instead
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
#include "engine/Install.h"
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
    {
      auto file = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
      if (!ReadExeTrailer(*file, trailer) || trailer.magic != expectedMagic) {
        throw std::runtime_error("the program does not carry the expected trailer");
      }
    }
    pack = std::make_unique<TFilePack>(path, PackOpen::Read, trailer.packStart, trailer.offset);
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

  // The medium: the product's files beside the installer, copied by the engine as the timer would.
  const std::string source = FolderPart(own.path) + "medium\\";
  Platform().CreateFolders(source + "Docs");
  WriteText(source + "App.exe", "stands for the program");
  WriteText(source + "Docs\\readme.txt", "read me");
  WriteText(source + mark + ".txt", mark);
  const std::string dest = messages.Value("DestDirectory");
  const std::string targetRoot = WithTrailingBackslash(targetDir) + dest;
  TInstall engine;
  engine.StartInstall(source, WithTrailingBackslash(targetDir), {"-1,App.exe,0", "-1,Docs\\,0", "-1," + mark + ".txt,0"},
                      dest);
  int steps = 0;
  while (engine.State() == TInstall::Installing && steps < 1000) {
    engine.Tick();
    ++steps;
  }
  Line("copied", std::to_string(static_cast<int>(engine.State())) + "|" + std::to_string(steps));
  std::vector<std::string> record = engine.RecordLines();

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

int Cancel(const std::string& targetDir, const std::string& mark) {
  OwnProgram own(packformat::kMagicInstaller);
  const TDataFiles files(own.pack.get(), FolderPart(own.path));
  const auto settings = files.Load("Data\\Share\\MessageData.dat");
  if (!settings) throw std::runtime_error("no settings in the pack");
  const TMessageTable messages(std::string(settings->Bytes().begin(), settings->Bytes().end()));
  const std::string source = FolderPart(own.path) + "medium\\";
  Platform().CreateFolders(source + "Docs");
  WriteText(source + "App.exe", "a newer program");
  WriteText(source + "Docs\\readme.txt", "read me again");
  WriteText(source + mark + ".txt", mark);
  TInstall engine;
  const std::vector<std::string> list = {"-1,App.exe,0", "-1,Docs\\,0", "-1," + mark + ".txt,0"};
  engine.StartInstall(source, WithTrailingBackslash(targetDir), list, messages.Value("DestDirectory"));
  int steps = 0;
  // The last name is taken and about to be copied: the user cancels.
  while (engine.State() == TInstall::Installing && steps < 1000 &&
         !(engine.DisplayName() == mark + ".txt" && !engine.CurrentSource().empty())) {
    engine.Tick();
    ++steps;
  }
  Line("cancelled", std::to_string(static_cast<int>(engine.State())) + "|" + std::to_string(steps));
  engine.Rollback();
  while (engine.State() == TInstall::Undoing && steps < 2000) {
    engine.Tick();
    ++steps;
  }
  Line("rolledback", std::to_string(static_cast<int>(engine.State())));
  return 0;
}

// The product key's name from the uninstaller's own settings: "reg" lines name no other key.
std::string KeyName(OwnProgram& own) {
  const auto settings = own.pack->GetEntryByName("Data\\Share\\MessageData.dat");
  if (!settings) throw std::runtime_error("no settings in the pack");
  return TMessageTable(std::string(settings->Bytes().begin(), settings->Bytes().end())).Value("KeyName");
}

int Undo(const std::string& targetRoot, const std::string& recordFile) {
  OwnProgram own(packformat::kMagicUninstaller);
  std::vector<std::string> lines;
  if (recordFile.empty()) {
    const auto stored = own.pack->GetEntryByName("UnInstallData.dat");
    if (!stored) throw std::runtime_error("no record in the pack");
    lines = record::SplitRecord(std::string(stored->Bytes().begin(), stored->Bytes().end()));
  } else {
    const std::vector<std::uint8_t> text = ReadWholeFile(recordFile);
    lines = record::SplitRecord(std::string(text.begin(), text.end()));
  }
  TInstall engine;
  engine.StartUninstall(WithTrailingBackslash(targetRoot), lines, KeyName(own));
  int steps = 0;
  while (engine.State() == TInstall::Undoing && steps <= static_cast<int>(lines.size()) + 1) {
    // The line prepared by the step before is carried out by this one.
    const std::size_t prepared = static_cast<std::size_t>(engine.UndoIndex() + 1);
    if (steps > 0 && prepared < engine.RecordLines().size()) Line("undo", engine.RecordLines()[prepared]);
    engine.Tick();
    ++steps;
  }
  Line("undone", std::to_string(static_cast<int>(engine.State())) + "|" + std::to_string(steps));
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
    if (args.size() == 3 && args[0] == "cancel") return Cancel(args[1], args[2]);
    if (args.size() == 2 && args[0] == "undo") return Undo(args[1], std::string());
    if (args.size() == 3 && args[0] == "undo-record") return Undo(args[1], args[2]);
    std::fputs("usage: engine_probe install TARGETDIR MARK | cancel TARGETDIR MARK | undo TARGETROOT |"
               " undo-record TARGETROOT FILE\n", stderr);
    return 2;
  } catch (const std::exception& e) {
    Line("error", e.what());
    return 1;
  }
}
