// Every setting name the installer and the uninstaller read from MessageData.dat, in one table:
// its kind (how the value is read), what an absent or empty value gives, and the page or phase
// that reads it. The settings checker (`packtool lint`) and the authors' key list in the README
// come from here; the program's own lookups name their keys where they use them and do not go
// through this table.
//
// Numbered families ("Registry" + 0 ... 31, "Shortcut" + 0 ... 31, ...) have one row each, with
// the range of numbers that is read; the install lists ("package" + the install type's number)
// are a family without an upper bound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SettingKind {
  Text,            // shown as it stands
  PageText,        // a page's label or caption: "%%%" placeholders expanded
  DialogText,      // a notice or question: "%%%n" is a line break; empty: not shown / counts as yes
  ButtonCaption,   // a button's caption; for a dialog button empty gives the dialog's own word
  Integer,         // the whole value as a number, else the default
  Interval,        // milliseconds between pictures, an integer; 0: pictures follow the progress
  SwitchOnTrue,    // on only when the whole value is "true", any letter case
  SwitchOffFalse,  // off only when the whole value is "FALSE", any letter case
  CommaList,       // items split at "," (brackets and quotes keep commas)
  SizeList,        // comma list of 64-bit byte counts, 0 for an item that is no number
  PictureSet,      // comma list of picture names, each a .bmp in the page's picture folder
  Folder,          // a folder path; relative ones are empty or end with "\"
  Program,         // a path with "%%%dir" for the installation folder
  RegistryEntry,   // "type,name,data"
  ShortcutEntry,   // "name,target,arguments,working folder,icon,description"
  InstallList,     // "package<N>=" opens the block of lines that install type N installs
};

struct TSettingKey {
  const char* name;          // as the program spells it; for a family, the part before the number
  SettingKind kind;
  const char* absent;        // what an absent or empty value gives, in words for the authors
  const char* page;          // the page or phase that reads it (groups the README's list)
  std::int32_t familySize;   // 0: a single key; n: name + 0 ... n - 1; -1: name + any number
  // Picture sets: the folder of the pictures and the height of the page's picture box.
  const char* pictureFolder;
  std::int32_t boxHeight;
};

// Every page's picture box is this wide.
constexpr std::int32_t kPictureBoxWidth = 490;

const std::vector<TSettingKey>& SettingKeys();

// The key a setting name stands for (letter case ignored, a family member by its number), or
// null when the program never reads that name.
const TSettingKey* FindSettingKey(const std::string& name);

// The number of a family member ("Registry12" -> 12) when name is prefix + a decimal number
// without leading zeros (letter case ignored); -1 otherwise.
std::int32_t FamilyNumber(const std::string& name, const std::string& prefix);

// Words for a kind, as the README's key list uses them.
const char* SettingKindName(SettingKind kind);
