// The record of a repeated installation: the earlier record's lines that the new one does not
// repeat, placed so that the undo (last line first) empties every folder and key before it
// removes it, and a file the earlier installation kept stays kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/uAnsiLowerCase.h"
#include "engine/RecordCarry.h"
#include "engine/UninstallRecord.h"
#include "engine/uShortcut.h"
#include "settings/MessageTable.h"
#include "tests/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";
const std::string kMenu = "C:\\Users\\User\\Start Menu\\Programs\\Kit\\";
// Where lines go, whichever may be carried.
const record::CarryFilter kEveryLine = [](const record::Line&) { return true; };

// True when every line lies below each folder, program-menu folder or key that holds it, as far
// as the record names them: the undo then finds each of them empty when it reaches it.
bool ContainersFirst(const Lines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const record::Line outer = record::ParseRecordLine(lines[i]);
    if (outer.fields.size() < 2) continue;
    for (std::size_t j = 0; j < i; ++j) {
      const record::Line inner = record::ParseRecordLine(lines[j]);
      if (inner.kind != outer.kind || inner.fields.size() < 2) continue;
      if (outer.kind == record::Kind::Reg) {
        if (outer.fields.size() == 3 && inner.fields.size() == 4 && SameTextNoCase(outer.fields[1], inner.fields[1]) &&
            SameTextNoCase(outer.fields[2], inner.fields[2])) {
          return false;
        }
      } else if ((outer.kind == record::Kind::File || outer.kind == record::Kind::Link) &&
                 !outer.fields[1].empty() && outer.fields[1].back() == '\\' &&
                 inner.fields[1].size() > outer.fields[1].size() &&
                 FoldCase(inner.fields[1]).rfind(FoldCase(outer.fields[1]), 0) == 0) {
        return false;
      }
    }
  }
  return true;
}

TEST(RecordMergeTest, EarlierLinesAreCarriedOnceAndPlacedForAValidUndo) {
  const Lines bigger = {"sub,Tool\\",          "file,UnInstall.exe",   "file,Bin\\",         "file,Bin\\a.txt,0",
                        "file,Bin\\b.txt,0",   "file,Extra\\",         "file,Extra\\Deep\\", "file,Extra\\Deep\\x.dat,0",
                        "file,Settings.ini,1", "reg,HKEY_LOCAL_MACHINE," + kKey,
                        "reg,HKEY_LOCAL_MACHINE," + kKey + ",DisplayName",
                        "link," + kMenu,       "link," + kMenu + "App.lnk"};
  const Lines smaller = {"sub,Tool\\", "file,UnInstall.exe", "file,Bin\\", "file,Bin\\a.txt,0", "file,Settings.ini,1",
                         "reg,HKEY_LOCAL_MACHINE," + kKey, "reg,HKEY_LOCAL_MACHINE," + kKey + ",DisplayName"};
  const struct {
    const char* what;
    Lines newLines;
    Lines earlier;
    Lines merged;
  } cases[] = {
      {"no earlier record", smaller, {}, smaller},
      {"the same record again", bigger, bigger, bigger},
      {"a smaller type over a larger one: its files, folders, shortcuts after the new lines",
       smaller,
       bigger,
       {"sub,Tool\\", "file,UnInstall.exe", "file,Bin\\", "file,Bin\\a.txt,0", "file,Settings.ini,1",
        "reg,HKEY_LOCAL_MACHINE," + kKey, "reg,HKEY_LOCAL_MACHINE," + kKey + ",DisplayName", "file,Bin\\b.txt,0",
        "file,Extra\\", "file,Extra\\Deep\\", "file,Extra\\Deep\\x.dat,0", "link," + kMenu, "link," + kMenu + "App.lnk"}},
      {"a larger type over a smaller one adds nothing", bigger, smaller, bigger},
      {"letter case does not make a line new",
       {"sub,Tool\\", "file,UnInstall.exe", "file,Bin\\", "file,Bin\\A.TXT,0"},
       {"SUB,tool\\", "File,uninstall.EXE", "file,bin\\", "file,bin\\a.txt,0"},
       {"sub,Tool\\", "file,UnInstall.exe", "file,Bin\\", "file,Bin\\A.TXT,0"}},
      // A folder the earlier installation made is not recorded again by one that found it there.
      {"an earlier folder goes above the new lines it holds, outermost first",
       {"sub,Tool\\", "file,UnInstall.exe", "file,App.exe,0", "file,Docs\\Sub\\m.txt,0", "file,Docs\\n.txt,0"},
       {"sub,Tool\\", "file,UnInstall.exe", "file,Docs\\", "file,Docs\\Sub\\", "file,Docs\\Sub\\old.txt,0"},
       {"sub,Tool\\", "file,UnInstall.exe", "file,App.exe,0", "file,Docs\\", "file,Docs\\Sub\\",
        "file,Docs\\Sub\\m.txt,0", "file,Docs\\n.txt,0", "file,Docs\\Sub\\old.txt,0"}},
      {"a folder whose name begins like another does not hold it",
       {"sub,", "file,UnInstall.exe", "file,Binary\\x,0"},
       {"sub,", "file,Bin\\"},
       {"sub,", "file,UnInstall.exe", "file,Binary\\x,0", "file,Bin\\"}},
      {"an earlier key goes above the new values under it, not above another key's",
       {"sub,", "file,UnInstall.exe", "reg,HKEY_LOCAL_MACHINE," + kKey + "2,V",
        "reg,HKEY_LOCAL_MACHINE," + kKey + ",DisplayName"},
       {"reg,hkey_local_machine," + kKey, "reg,HKEY_LOCAL_MACHINE," + kKey + ",Old"},
       {"sub,", "file,UnInstall.exe", "reg,HKEY_LOCAL_MACHINE," + kKey + "2,V", "reg,hkey_local_machine," + kKey,
        "reg,HKEY_LOCAL_MACHINE," + kKey + ",DisplayName", "reg,HKEY_LOCAL_MACHINE," + kKey + ",Old"}},
      {"an earlier program-menu folder goes above the new shortcut in it",
       {"sub,", "file,UnInstall.exe", "link," + kMenu + "New.lnk"},
       {"link," + kMenu, "link," + kMenu + "Old.lnk"},
       {"sub,", "file,UnInstall.exe", "link," + kMenu, "link," + kMenu + "New.lnk", "link," + kMenu + "Old.lnk"}},
      {"a file the earlier installation kept stays kept; a new keep stays",
       {"sub,", "file,UnInstall.exe", "file,Settings.ini,0", "file,User.dat,1"},
       {"sub,", "file,SETTINGS.INI,1", "file,User.dat,0"},
       {"sub,", "file,UnInstall.exe", "file,Settings.ini,1", "file,User.dat,1"}},
      {"another product folder chain goes just below the new one, which stays first",
       {"sub,Tool\\", "file,UnInstall.exe"},
       {"sub,Vendor\\Tool\\", "file,UnInstall.exe", "file,a.txt,0"},
       {"sub,Tool\\", "sub,Vendor\\Tool\\", "file,UnInstall.exe", "file,a.txt,0"}},
      {"lines of an unknown kind or naming nothing are not carried; repeats in the earlier record once",
       {"sub,", "file,UnInstall.exe"},
       {"", "junk", "file", "file,", "reg,HKEY_LOCAL_MACHINE", "reg,A,B,C,D", "note,x", "file,a.txt,0", "file,A.txt,0"},
       {"sub,", "file,UnInstall.exe", "file,a.txt,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines merged = record::MergeEarlierRecord(c.newLines, c.earlier, kEveryLine);
    EXPECT_EQ(merged, c.merged);
    EXPECT_TRUE(ContainersFirst(merged));
  }
}

// The earlier record comes from the product folder, where anyone who may write there can plant
// an UnInstall.exe: only lines these settings could have made are carried, so the removal never
// takes another product's shortcut or a folder above the product folder.
class RecordCarryTest : public TempFolderTest {};

TEST_F(RecordCarryTest, PlantedLinesAreCarriedOnlyWhenTheSettingsCouldHaveMadeThem) {
  const TMessageTable settings(
      "KeyName=Tool\r\nShortcutMenuName=Kit\\Tool\\\r\nShortcut0=App,%%%dir\\App.exe\r\n"
      "Shortcut1=Read me,%%%dir\\ReadMe.txt\r\nShortcutDesktop0=App,%%%dir\\App.exe\r\n"
      "ShortcutStartup0=Agent,%%%dir\\Agent.exe\r\nShortcutStartup1=..\\Evil,x\r\n");
  const record::CarryFilter mayCarry = CarryFromSettings(settings);
  const std::string programs = Platform().SpecialFolderPath(csidl::Programs) + "\\";
  const std::string allPrograms = Platform().SpecialFolderPath(csidl::CommonPrograms) + "\\";
  const std::string desktop = Platform().SpecialFolderPath(csidl::DesktopDirectory) + "\\";
  const std::string allDesktop = Platform().SpecialFolderPath(csidl::CommonDesktopDirectory) + "\\";
  const std::string startup = Platform().SpecialFolderPath(csidl::Startup) + "\\";
  const std::string uninstallKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  const struct {
    std::string line;
    bool carried;
  } kPlanted[] = {
      // Program-menu folders: the levels of ShortcutMenuName, for either user, and no other.
      {"link," + programs + "Kit\\", true},
      {"link," + allPrograms + "Kit\\Tool\\", true},
      {"link," + programs, false},
      {"link," + programs + "Kit\\Tool\\Sub\\", false},
      {"link," + programs + "Other Vendor\\", false},
      // Shortcuts: a name of the settings in its own place, letter case ignored.
      {"link," + allPrograms + "Kit\\Tool\\App.lnk", true},
      {"link," + programs + "KIT\\tool\\app.LNK", true},
      {"link," + programs + "Kit\\Tool\\Read me.lnk", true},
      {"link," + desktop + "App.lnk", true},
      {"link," + allDesktop + "App.lnk", true},
      {"link," + startup + "Agent.lnk", true},
      {"link," + allPrograms + "Other Vendor.lnk", false},   // another product's, in the common menu
      {"link," + allPrograms + "Other Vendor\\App.lnk", false},
      {"link," + programs + "App.lnk", false},              // a menu name outside its menu folder
      {"link," + programs + "Kit\\Tool\\Other.lnk", false},  // a name the settings do not give
      {"link," + desktop + "Agent.lnk", false},             // a start-up name on the desktop
      {"link," + startup + "..\\Evil.lnk", false},           // an entry the shortcut phase refuses
      {"link,C:\\Windows\\System32\\App.lnk", false},
      // Folder chains: one level reaches the product folder at most.
      {"sub,Other\\", true},
      {"sub,Program Files\\Tool\\", false},
      {"sub,..\\", false},
      {"sub,C:\\Tool\\", false},
      // Files and folders: at or below the product folder.
      {"file,Docs\\", true},
      {"file,Docs\\old.txt,0", true},
      {"file,Docs\\user.dat,1", true},
      {"file,..\\Other\\x.dll,0", false},
      {"file,Docs\\..\\..\\x.dll,0", false},
      {"file,C:\\Windows\\x.dll,0", false},
      {"file,\\Windows\\x.dll,0", false},
      {"file,Docs\\*.txt,0", false},
      {"file,Docs/../../x.dll,0", false},
      // Registry: this product's uninstall key and its values only.
      {"reg,HKEY_LOCAL_MACHINE," + uninstallKey + "Tool", true},
      {"reg,HKEY_LOCAL_MACHINE," + uninstallKey + "Tool,OldValue", true},
      {"reg,HKEY_LOCAL_MACHINE," + uninstallKey + "Other", false},
      {"reg,HKEY_LOCAL_MACHINE," + uninstallKey + "Other,DisplayName", false},
      {"reg,HKEY_CURRENT_USER," + uninstallKey + "Tool,OldValue", false},
      {"reg,HKEY_LOCAL_MACHINE,\\SOFTWARE\\Classes\\.txt", false},
  };
  const Lines newLines = {"sub,Tool\\", "file,UnInstall.exe", "file,App.exe,0"};
  for (const auto& p : kPlanted) {
    SCOPED_TRACE(p.line);
    const Lines merged = record::MergeEarlierRecord(newLines, {p.line}, mayCarry);
    EXPECT_EQ(std::count(merged.begin(), merged.end(), p.line), p.carried ? 1 : 0);
    EXPECT_EQ(merged.size(), newLines.size() + (p.carried ? 1 : 0));
  }
  // Without a menu folder the menu shortcuts lie in the programs folder itself, and no folder of
  // it is carried.
  const record::CarryFilter noMenu = CarryFromSettings(TMessageTable("Shortcut0=App,x\r\n"));
  EXPECT_TRUE(noMenu(record::ParseRecordLine("link," + programs + "App.lnk")));
  EXPECT_FALSE(noMenu(record::ParseRecordLine("link," + programs)));
  EXPECT_FALSE(noMenu(record::ParseRecordLine("link," + programs + "Other.lnk")));
}

}  // namespace
