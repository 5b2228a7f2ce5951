// The record of a repeated installation: the earlier record's lines that the new one does not
// repeat, placed so that the undo (last line first) empties every folder and key before it
// removes it, and a file the earlier installation kept stays kept.
#include <gtest/gtest.h>

#include "common/uAnsiLowerCase.h"
#include "engine/UninstallRecord.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";
const std::string kMenu = "C:\\Users\\User\\Start Menu\\Programs\\Kit\\";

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
    const Lines merged = record::MergeEarlierRecord(c.newLines, c.earlier);
    EXPECT_EQ(merged, c.merged);
    EXPECT_TRUE(ContainersFirst(merged));
  }
}

}  // namespace
