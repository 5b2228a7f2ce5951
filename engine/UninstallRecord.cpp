#include "engine/UninstallRecord.h"

#include <list>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "common/FieldSplitter.h"
#include "common/TextConvert.h"
#include "settings/MessageTable.h"

namespace record {

std::string SubLine(const std::string& destDirectory) { return "sub," + destDirectory; }
std::string UninstallerLine() { return std::string("file,") + kUninstallerName; }
std::string FolderLine(const std::string& relativeFolder) { return "file," + relativeFolder; }
std::string FileLine(const std::string& relativeFile, int keepFlag) {
  return "file," + relativeFile + "," + std::to_string(keepFlag);
}
std::string RegKeyLine(const std::string& rootName, const std::string& keyPath) {
  return "reg," + rootName + "," + keyPath;
}
std::string RegValueLine(const std::string& rootName, const std::string& keyPath, const std::string& valueName) {
  return "reg," + rootName + "," + keyPath + "," + valueName;
}
std::string LinkLine(const std::string& absolutePath) { return "link," + absolutePath; }

Line ParseRecordLine(const std::string& text) {
  Line line;
  line.fields = SplitFields(",", text);
  if (line.fields.empty()) return line;
  const std::string& word = line.fields[0];
  if (SameTextNoCase(word, "sub")) line.kind = Kind::Sub;
  else if (SameTextNoCase(word, "file")) line.kind = Kind::File;
  else if (SameTextNoCase(word, "reg")) line.kind = Kind::Reg;
  else if (SameTextNoCase(word, "link")) line.kind = Kind::Link;
  return line;
}

bool RecordCanHold(const std::string& relativeFile, int keepFlag) {
  const Line file = ParseRecordLine(FileLine(relativeFile, keepFlag));
  if (file.kind != Kind::File || file.fields.size() != 3 || file.fields[1] != relativeFile ||
      file.fields[2] != std::to_string(keepFlag)) {
    return false;
  }
  const std::vector<std::string> levels = PathLevels(relativeFile);
  std::string folder;
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
    folder += levels[i] + "\\";
    const Line line = ParseRecordLine(FolderLine(folder));
    if (line.kind != Kind::File || line.fields.size() != 2 || line.fields[1] != folder) return false;
  }
  return true;
}

std::optional<RegRoot> RootKeyByName(const std::string& name) {
  static const struct {
    const char* name;
    RegRoot root;
  } kRoots[] = {
      {"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine},   {"HKEY_CLASSES_ROOT", RegRoot::ClassesRoot},
      {"HKEY_CURRENT_USER", RegRoot::CurrentUser},     {"HKEY_USERS", RegRoot::Users},
      {"HKEY_PERFORMANCE_DATA", RegRoot::PerformanceData}, {"HKEY_CURRENT_CONFIG", RegRoot::CurrentConfig},
      {"HKEY_DYN_DATA", RegRoot::DynData},
  };
  for (const auto& r : kRoots) {
    if (SameTextNoCase(name, r.name)) return r.root;
  }
  return std::nullopt;
}

std::string JoinRecord(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::vector<std::string> SplitRecord(const std::string& text) { return TMessageTable(text).Lines(); }

namespace {

// What a line names, for comparing two records: its kind and its target, folded.
struct Named {
  Kind kind = Kind::Other;
  std::string target;  // folded; for "reg," root, key and value name joined by ","
  bool container = false;  // a folder level ("...\") or a registry key without a value name
  bool kept = false;       // a file line with keep flag 1
};

// Nothing (kind Other) for a line of an unknown kind or too short for its kind.
Named NameOf(const Line& line) {
  Named named;
  const std::vector<std::string>& f = line.fields;
  if (line.kind == Kind::Other || f.size() < 2 || (line.kind != Kind::Sub && f[1].empty())) return named;
  if (line.kind == Kind::Reg) {
    if (f.size() != 3 && f.size() != 4) return named;
    named.target = FoldCase(f[1]) + "," + FoldCase(f[2]);
    if (f.size() == 4) named.target += "," + FoldCase(f[3]);
    named.container = f.size() == 3;
  } else {
    named.target = FoldCase(f[1]);
    named.container = line.kind != Kind::Sub && EndsWithBackslash(f[1]);
    named.kept = line.kind == Kind::File && f.size() >= 3 && StrToIntDef(f[2], 0) == 1;
  }
  named.kind = line.kind;
  return named;
}

// Calls visit with the target of every container that could hold a line named so: for a folder
// or program-menu line each folder level above it (its target up to and including a backslash,
// shorter than the target), for a registry line its target up to each comma. These are exactly
// the targets of which the line's target is a longer extension at a level boundary. The views
// point into named.target.
template <typename Visit>
void EachHolder(const Named& named, Visit visit) {
  const std::string_view t = named.target;
  if (named.kind == Kind::Reg) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == ',') visit(t.substr(0, i));
    }
  } else if (named.kind == Kind::File || named.kind == Kind::Link) {
    for (std::size_t i = 0; i + 1 < t.size(); i += CharLengthAt(named.target, i)) {
      if (t[i] == '\\') visit(t.substr(0, i + 1));
    }
  }
}

// Targets by kind, each map keyed by views into targets that stay where they are.
template <typename Value>
class ByTarget {
 public:
  std::unordered_map<std::string_view, Value>& operator[](Kind kind) { return maps_[static_cast<int>(kind)]; }

 private:
  std::unordered_map<std::string_view, Value> maps_[5];
};

struct Carried {
  const std::string* text;  // the earlier record's line
  Named named;
};
using Slot = std::list<Carried>;

// Where the first carried line a container holds lies: its slot, and its place in that slot.
struct FirstHeld {
  std::size_t slot;
  Slot::iterator at;
};

}  // namespace

std::vector<std::string> MergeEarlierRecord(const std::vector<std::string>& newLines,
                                            const std::vector<std::string>& earlierLines, const CarryFilter& mayCarry) {
  // One pass over each record, every question a hash look-up. A carried line goes into a slot: the
  // one just after the first line (another product folder chain), the one before the first new
  // line it holds (a folder or key), or the one at the end; inside its slot, before the first line
  // of that slot it holds. That is where it would go if the lines were put into the record one by
  // one, each just above the first line it holds.
  const std::size_t count = newLines.size();
  // Nothing is put above the first line, which the undo carries out last.
  const std::size_t top = count == 0 ? 0 : 1;
  std::vector<Named> names;
  names.reserve(count);  // never moved again: the maps below hold views into the targets
  ByTarget<bool> present;               // every line so far
  ByTarget<std::size_t> firstNewHeld;   // container -> the first new line it holds
  for (std::size_t i = 0; i < count; ++i) {
    names.push_back(NameOf(ParseRecordLine(newLines[i])));
    const Named& named = names.back();
    present[named.kind].emplace(named.target, true);
    if (i >= top) EachHolder(named, [&](std::string_view holder) { firstNewHeld[named.kind].emplace(holder, i); });
  }

  // Slot i < count: before new line i; slot count: the end; the chains' slot apart.
  std::vector<Slot> slots(count + 1);
  Slot chains;
  // A container's first held carried line lies in the container's own slot or a later one: one
  // entry per container, the earliest, is enough.
  ByTarget<FirstHeld> firstCarriedHeld;
  std::unordered_set<std::string> keptAgain;  // file targets an earlier repeat keeps
  for (const std::string& text : earlierLines) {
    const Line line = ParseRecordLine(text);
    Named named = NameOf(line);
    if (named.kind == Kind::Other || !mayCarry(line)) continue;
    if (present[named.kind].count(named.target)) {
      if (named.kept) keptAgain.insert(named.target);
      continue;
    }
    if (named.kind == Kind::Sub) {
      // Another product folder chain goes just after the new one, the last carried first; with no
      // new line, at the very top.
      Slot& slot = top == 1 ? chains : slots[count];
      slot.push_front({&text, std::move(named)});
      present[Kind::Sub].emplace(slot.front().named.target, true);
      continue;
    }
    std::size_t slot = count;
    if (named.container) {
      if (const auto held = firstNewHeld[named.kind].find(named.target); held != firstNewHeld[named.kind].end()) {
        slot = held->second;
      }
    }
    Slot& list = slots[slot];
    auto before = list.end();
    if (named.container) {
      const auto held = firstCarriedHeld[named.kind].find(named.target);
      if (held != firstCarriedHeld[named.kind].end() && held->second.slot == slot) before = held->second.at;
    }
    const auto placed = list.insert(before, {&text, std::move(named)});
    const Named& stored = placed->named;
    present[stored.kind].emplace(stored.target, true);
    // The containers above this line find it first when it went into an earlier slot than their
    // first one, or just before their first one.
    EachHolder(stored, [&](std::string_view holder) {
      const auto [it, fresh] = firstCarriedHeld[stored.kind].emplace(holder, FirstHeld{slot, placed});
      if (!fresh && (it->second.slot > slot || (it->second.slot == slot && it->second.at == before))) {
        it->second = FirstHeld{slot, placed};
      }
    });
  }

  std::vector<std::string> merged;
  merged.reserve(count + earlierLines.size());
  const auto add = [&](const std::string& text, const Named& named) {
    // A file the earlier record keeps stays kept, whichever line of it comes first.
    if (named.kind == Kind::File && !named.kept && !keptAgain.empty() && keptAgain.count(named.target)) {
      merged.push_back(FileLine(ParseRecordLine(text).fields[1], 1));
    } else {
      merged.push_back(text);
    }
  };
  for (std::size_t i = 0; i <= count; ++i) {
    if (i == top && top == 1) {
      for (const Carried& c : chains) add(*c.text, c.named);
    }
    for (const Carried& c : slots[i]) add(*c.text, c.named);
    if (i < count) add(newLines[i], names[i]);
  }
  return merged;
}

}  // namespace record
