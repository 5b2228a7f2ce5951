// Exercises the Windows platform layer on a real (or Wine) system and prints what it saw as
// name=value lines, texts in Shift-JIS. platform_under_wine.sh runs it and checks the lines, the
// registry and the files against what the system should hold.
//
//   platform_probe run FOLDER     every operation; files go below FOLDER
//   platform_probe readlink LNK   the fields of a shell link
//   platform_probe version        the version the system reports
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Win32Platform.h"

namespace {

// Shift-JIS texts, spelled as bytes so that the source's own encoding does not matter.
const std::string kSetup = "\x83\x5A\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76";        // セットアップ
// Differs from kSetup only in its last byte, so same.japanese.differ shows whether the comparison
// looks at the text all the way to its end.
const std::string kSetupOther = "\x83\x5A\x83\x62\x83\x67\x83\x41\x83\x62\x83\x74";   // セットアッフ
const std::string kWideUpper = "\x82\x60\x82\x61\x82\x62";                             // ＡＢＣ
const std::string kWideLower = "\x82\x81\x82\x82\x82\x83";                             // ａｂｃ
const std::string kJapaneseFolder = "\x93\xFA\x96\x7B\x8C\xEA";                        // 日本語
const std::string kManual = "\x90\xE0\x96\xBE\x8F\x91.txt";                            // 説明書.txt
const std::string kTable = "\x95\x5C\x8E\xA6.txt";                                     // 表示.txt (trail byte 0x5C)
const std::string kLinkName = "KitProbe \x83\x8A\x83\x93\x83\x4E.lnk";                 // KitProbe リンク.lnk
const std::string kDescription = "\x90\xE0\x96\xBE \x83\x65\x83\x4C\x83\x58\x83\x67";  // 説明 テキスト

// Values are written exactly as given, so each pair stays on one line only as long as the value
// holds no line break.
void Line(const std::string& name, const std::string& value) {
  const std::string line = name + "=" + value + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}
// Booleans and counts convert to long long and resolve to this overload, so true prints as 1 and
// false as 0.
void Line(const std::string& name, long long value) { Line(name, std::to_string(value)); }

// Always ten characters, "0x" plus eight upper-case digits, for example 12 gives 0x0000000C. That
// fits in the 16-byte buffer.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// Writes values of every kind under one key for the script to read back from the registry.
// Deleting Temp twice shows the result for a value that exists and then for one that is gone.
void Registry(IPlatform& p) {
  auto reg = p.OpenRegistry(regaccess::Write);
  reg->SetRoot(RegRoot::LocalMachine);
  Line("reg.open", reg->OpenKey("\\Software\\KitProbe", true));
  // The empty name addresses the key's default value.
  reg->WriteString("", "default");
  reg->WriteString("Str", "C:\\Program Files\\KitProbe\\UnInstall.exe");
  reg->WriteString("JStr", kSetup);
  reg->WriteInteger("Int", -2);
  reg->WriteBool("BoolT", true);
  reg->WriteBool("BoolF", false);
  reg->WriteFloat("Float", 1.5);
  reg->WriteString("Temp", "deleted again");
  Line("reg.deletevalue", reg->DeleteValue("Temp"));
  Line("reg.deletevalue.missing", reg->DeleteValue("Temp"));

  // The install-state probe's round: a new key under the machine's uninstall key, deleted again.
  const std::string probe = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\temp" + p.NewGuid();
  // NewGuid gives the key a fresh name on every run. The key is closed before it is deleted, and
  // KeyExists afterwards shows whether the delete took effect.
  Line("reg.probe.create", reg->OpenKey(probe, true));
  reg->CloseKey();
  Line("reg.probe.delete", reg->DeleteKey(probe));
  Line("reg.probe.exists", reg->KeyExists(probe));

  // Written without the leading backslash used above, so both spellings of a key path go through
  // OpenKey and DeleteKey.
  Line("reg.child.create", reg->OpenKey("Software\\KitProbe\\Parent\\Child", true));
  reg->CloseKey();
  // The parent is deleted first while its child still exists, then the child, then the parent
  // again. The three results show whether DeleteKey refuses a key that has subkeys.
  Line("reg.parent.delete.withchild", reg->DeleteKey("Software\\KitProbe\\Parent"));
  Line("reg.child.delete", reg->DeleteKey("Software\\KitProbe\\Parent\\Child"));
  Line("reg.parent.delete", reg->DeleteKey("Software\\KitProbe\\Parent"));
  // After OpenKey fails without creating the key, the write that follows shows whether WriteString
  // throws ERegistryError. Either way, the outcome or the error text is printed.
  Line("reg.missing.open", reg->OpenKey("Software\\KitProbe\\Missing", false));
  try {
    reg->WriteString("Lost", "x");
    Line("reg.nokey.write", "succeeded");
  } catch (const ERegistryError& e) {
    Line("reg.nokey.write", e.what());
  }

  // The same object switches to CurrentUser, and the next OpenKey opens the key under that root.
  reg->SetRoot(RegRoot::CurrentUser);
  Line("reg.hkcu.open", reg->OpenKey("Software\\KitProbe", true));
  reg->WriteString("User", "user value");
  reg->WriteInteger("Count", 7);

  // A second object opened with read access only, and its root is left as OpenRegistry sets it.
  // Its write attempt is expected to fail, and both outcomes are printed.
  auto readOnly = p.OpenRegistry(regaccess::Read);
  Line("reg.read.open", readOnly->OpenKey("Software\\KitProbe", false));
  try {
    readOnly->WriteString("Denied", "x");
    Line("reg.read.write", "succeeded");
  } catch (const ERegistryError& e) {
    Line("reg.read.write", e.what());
  }
  Line("reg.read.keyexists", readOnly->KeyExists("\\Software\\KitProbe"));
}

// The fields hold a quoted argument containing a space, a non-zero icon index and a show command,
// so that readlink can check each one round-trips. The second link goes into a folder that does
// not exist, which shows whether CreateShellLink creates missing folders.
void ShellLink(IPlatform& p) {
  const std::string path = p.SpecialFolderPath(16) + "\\" + kLinkName;
  ShellLinkData link;
  link.target = "C:\\windows\\system32\\notepad.exe";
  link.arguments = "/p \"C:\\a b.txt\"";
  link.workingFolder = "C:\\windows";
  link.description = kDescription;
  link.iconPath = "C:\\windows\\system32\\shell32.dll";
  link.iconIndex = 2;
  link.showCommand = 3;
  Line("link.path", path);
  Line("link.create", p.CreateShellLink(path, link));
  Line("link.exists", p.FileExists(path));
  Line("link.missingfolder.create", p.CreateShellLink("C:\\KitProbeMissing\\x.lnk", link));
  Line("link.missingfolder.exists", p.FileExists("C:\\KitProbeMissing\\x.lnk"));
}

// CreateFolders builds three levels below the Japanese-named folder in one call. Each file is
// written with its own name's bytes as its content.
void Files(IPlatform& p, const std::string& work) {
  const std::string folder = work + "\\" + kJapaneseFolder;
  Line("files.create", p.CreateFolders(folder + "\\Sub\\Deeper"));
  for (const std::string& name : {kManual, kTable}) {
    auto s = p.OpenFile(folder + "\\" + name, FileMode::Create, FileShare::Exclusive);
    s->Write(name.data(), name.size());
  }
  std::string names;
  // The listing marks folders with "/" and ends every entry with ";".
  for (const FindEntry& e : p.FindFiles(folder + "\\*")) {
    names += e.name + ((e.attributes & attr::Directory) ? "/" : "") + ";";
  }
  Line("files.list", names);
  Line("files.exists", p.FileExists(folder + "\\" + kTable));
  Line("files.folderexists", p.FolderExists(folder + "\\Sub"));
  // Sub still holds Deeper, so this shows whether RemoveFolder refuses a folder that is not empty.
  Line("files.removefolder.notempty", p.RemoveFolder(folder + "\\Sub"));
  {
    // While this DenyWrite read handle is held, three things are tried: a read-write open, which
    // should throw EFileError, a second DenyWrite read, and a removal of the file. The handle
    // opened inside the read check is released at the end of that statement.
    auto open = p.OpenFile(folder + "\\" + kManual, FileMode::OpenRead, FileShare::DenyWrite);
    try {
      p.OpenFile(folder + "\\" + kManual, FileMode::OpenReadWrite, FileShare::DenyNone);
      Line("files.share.write", "opened");
    } catch (const EFileError&) {
      Line("files.share.write", "refused");
    }
    Line("files.share.read", p.OpenFile(folder + "\\" + kManual, FileMode::OpenRead, FileShare::DenyWrite) ? 1 : 0);
    Line("files.remove.open", p.RemoveFile(folder + "\\" + kManual));
  }
  // The handle is closed by the time this line runs, so this removal is tried without any open
  // handle.
  Line("files.remove", p.RemoveFile(folder + "\\" + kManual));
  {
    // A last-write time set on the handle of a file just written outlives its closing, to the 100 ns.
    const std::uint64_t time = 126253047061234567ull;  // 2001-02-03 04:05:06.1234567 UTC
    const std::string file = work + "\\time.bin";
    {
      auto s = p.OpenFile(file, FileMode::Create, FileShare::DenyWrite);
      s->Write("dated", 5);
      // The time is set on the handle that is still writing. Closing it at the end of the scope
      // and then reopening the file shows whether the value survived the close.
      Line("files.time.set", s->SetLastWriteTime(time));
    }
    Line("files.time.kept", p.OpenFile(file, FileMode::OpenRead, FileShare::DenyWrite)->LastWriteTime() == time);
    p.RemoveFile(file);
  }
  try {
    // kManual was removed above, so this open is expected to throw and print "refused".
    p.OpenFile(folder + "\\" + kManual, FileMode::OpenRead, FileShare::DenyWrite);
    Line("files.open.missing", "opened");
  } catch (const EFileError&) {
    Line("files.open.missing", "refused");
  }

  // Shows how FullPath handles "." and ".." segments and a trailing backslash.
  Line("path.full", p.FullPath("C:\\a\\.\\b\\..\\c\\"));
  // Moves the current folder into the Japanese-named folder, so the relative FullPath below
  // resolves under it.
  Line("path.setcurrent", p.SetCurrentFolder(folder));
  Line("path.current", p.CurrentFolder());
  Line("path.relative", p.FullPath("Sub\\x.txt"));
  Line("path.exe", p.ExecutablePath());
  Line("path.windows", p.WindowsFolder());

  // Writing "rename"/"NUL" and then "RENAME"/"nul" to the same file shows whether section and key
  // names match regardless of case. A section written in between sits between the two writes.
  Line("profile.1", p.WriteProfileString(work + "\\probe.ini", "rename", "NUL", "C:\\first.exe"));
  Line("profile.2", p.WriteProfileString(work + "\\probe.ini", "Other", "k", "v"));
  Line("profile.3", p.WriteProfileString(work + "\\probe.ini", "RENAME", "nul", "C:\\second.exe"));
  Line("profile.missingfolder", p.WriteProfileString(work + "\\Missing\\probe.ini", "s", "k", "v"));

  // The shell starts a program of its own; the script waits for the file it writes.
  Line("shell.open", p.ShellOpen("cmd.exe", "/c echo opened> shellopen.txt", work, 0));
  // A program that does not exist shows the result ShellOpen returns when it fails.
  Line("shell.open.missing", p.ShellOpen(work + "\\missing.exe", "", "", 1));
}

void System(IPlatform& p) {
  // Each number is passed to SpecialFolderPath as it stands and printed under its own number.
  for (int csidl : {0, 2, 3, 5, 7, 16, 26, 35, 38}) Line("special." + std::to_string(csidl), p.SpecialFolderPath(csidl));

  const std::string temp = p.TempFolder();
  Line("temp.folder", temp);
  // Two different prefixes are used, and temp.exists shows whether TempFileName also creates the
  // files it names. The next call names a folder that does not exist.
  const std::string a = p.TempFileName(temp, "istall"), b = p.TempFileName(temp, "ist");
  Line("temp.file", a);
  Line("temp.file2", b);
  Line("temp.exists", p.FileExists(a) && p.FileExists(b));
  Line("temp.missingfolder", p.TempFileName(temp + "KitProbeMissing\\", "ist"));
  const std::string doomed = p.TempFileName(temp, "kdl");
  Line("delay.file", doomed);
  Line("delay.result", p.DelayDeleteFile(doomed));
  // A replacement for the next start, and one recorded and taken back again.
  const std::string waiting = p.TempFileName(temp, "krw"), replaced = p.TempFileName(temp, "krt");
  const std::string cancelled = p.TempFileName(temp, "krc");
  {
    auto w = p.OpenFile(waiting, FileMode::Create, FileShare::Exclusive);
    w->Write("new", 3);
  }
  Line("replace.waiting", waiting);
  Line("replace.target", replaced);
  Line("replace.cancelled", cancelled);
  Line("replace.result", p.ReplaceAtRestart(waiting, replaced));
  Line("replace.second", p.ReplaceAtRestart(cancelled, replaced));
  Line("replace.cancel", p.CancelAtRestart(cancelled));
  Line("replace.cancel.again", p.CancelAtRestart(cancelled));
  // The Restart Manager over a file this process holds open without sharing.
  {
    // This process holds the target open without sharing while the watch runs. An empty optional
    // from Holders means the holders are unknown, which is different from a count of zero.
    auto held = p.OpenFile(replaced, FileMode::OpenReadWrite, FileShare::Exclusive);
    std::unique_ptr<IFilesInUse> session = p.WatchFilesInUse({replaced});
    Line("rm.session", session != nullptr);
    if (session) {
      const auto holders = session->Holders();
      Line("rm.known", holders.has_value());
      Line("rm.holders", holders ? holders->size() : 0);
    }
  }

  Line("drive.c", p.DriveType("C:\\"));
  Line("drive.z", p.DriveType("Z:\\"));
  Line("drive.q", p.DriveType("Q:\\"));
  Line("drives", Hex(p.LogicalDrives()));
  Line("diskfree.c", p.DiskFree(3));
  Line("diskfree.q", p.DiskFree(17));
  // SetErrorMode returns the mode it replaces, so the second call restores the original mode and
  // prints the 1 that was set just before.
  const std::uint32_t previous = p.SetErrorMode(1);
  Line("errormode.set", p.SetErrorMode(previous));

  Line("token.544", p.TokenHasGroup(544));
  Line("token.32767", p.TokenHasGroup(32767));
  Line("guid.1", p.NewGuid());
  Line("guid.2", p.NewGuid());
  // Each round fills 16 bytes and prints them as four words. The two rounds let the script check
  // that the results differ.
  for (const char* name : {"random.1", "random.2"}) {
    std::uint32_t words[4];
    p.RandomBytes(words, sizeof words);
    Line(name, Hex(words[0]) + Hex(words[1]) + Hex(words[2]) + Hex(words[3]));
  }

  Line("same.ascii", p.SameTextLocale("Setup.EXE", "setup.exe"));
  Line("same.ascii.differ", p.SameTextLocale("setup.exe", "setup.ex"));
  Line("same.japanese", p.SameTextLocale(kSetup, kSetup));
  Line("same.japanese.differ", p.SameTextLocale(kSetup, kSetupOther));
  Line("same.fullwidth", p.SameTextLocale(kWideUpper, kWideLower));

  // Only checks that the counter moved across the sleep, not by how much.
  const std::uint32_t t0 = p.TickCount();
  p.Sleep(20);
  Line("tick.advanced", p.TickCount() != t0);
  const OsVersion v = p.Version();
  Line("version", std::to_string(v.major) + "." + std::to_string(v.minor) + " " + std::to_string(v.platformId));
}

// The fields print even when the read fails, and then they hold whatever ShellLinkData starts
// with.
void ReadLink(IPlatform& p, const std::string& path) {
  ShellLinkData link;
  Line("read", p.ReadShellLink(path, link));
  Line("target", link.target);
  Line("arguments", link.arguments);
  Line("working", link.workingFolder);
  Line("description", link.description);
  Line("icon", link.iconPath + "," + std::to_string(link.iconIndex));
  Line("show", link.showCommand);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end with LF only, whatever the console does
  Win32Platform platform;
  SetPlatform(&platform);
  // A missing argument becomes an empty string. run and readlink need a non-empty argument, and
  // otherwise the usage text is printed and the program exits with 2.
  const std::string command = argc > 1 ? FromWide(argv[1]) : std::string();
  const std::string argument = argc > 2 ? FromWide(argv[2]) : std::string();
  try {
    if (command == "run" && !argument.empty()) {
      Registry(platform);
      ShellLink(platform);
      System(platform);
      // Files runs last, and it leaves the process's current folder set inside the work folder.
      Files(platform, argument);
    } else if (command == "readlink" && !argument.empty()) {
      ReadLink(platform, argument);
    } else if (command == "version") {
      const OsVersion v = platform.Version();
      Line("version", std::to_string(v.major) + "." + std::to_string(v.minor) + " " + std::to_string(v.platformId));
    } else {
      std::fputs("usage: platform_probe run FOLDER | readlink LNK | version\n", stderr);
      return 2;
    }
  } catch (const std::exception& e) {
    Line("error", e.what());
    return 1;
  }
  return 0;
}
