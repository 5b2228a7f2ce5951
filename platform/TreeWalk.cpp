/*
 * Lists the files of a folder tree by a depth-first recursion over the platform's FindFiles,
 * dropping "." and "..", entries with attributes outside the packable set and, when asked, names
 * whose only dot leads. When a problem list is given, each folder keeps a map of case-folded
 * names: an unconvertible name, or a second name that folds like an earlier one, is recorded
 * instead of being listed or entered. The public functions only choose the dot rule and whether
 * problems are gathered; the throwing ListPackFiles turns the first gathered problem into an
 * EFileError.
 */
#include "platform/TreeWalk.h"

#include <map>

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"

namespace {

constexpr std::uint32_t kPackableAttributes =
    attr::ReadOnly | attr::Hidden | attr::System | attr::Directory | attr::Archive;

// The last dot is at position 0, so it is the first and only dot: ".svn" is true, while ".a.b"
// (last dot at 2) and "svn" (npos) are false.
bool BeginsWithItsOnlyDot(const std::string& name) { return name.rfind('.') == 0; }

// problems null: every entry is listed as the system gives it.
void Walk(const std::string& root, const std::string& folder, std::vector<std::string>& list, DotNames dotNames,
          std::vector<TreeNameProblem>* problems) {
  // One map per folder, so only siblings can clash; its pointers point into entries, which lives
  // until this call returns.
  std::map<std::string, const FindEntry*> byFoldedName;
  const std::vector<FindEntry> entries = Platform().FindFiles(root + folder + "*.*");
  for (const FindEntry& entry : entries) {
    if (IsDotEntry(entry.name)) continue;
    if (dotNames == DotNames::Skip && BeginsWithItsOnlyDot(entry.name)) continue;
    if (entry.attributes & ~kPackableAttributes) continue;
    const bool isFolder = entry.attributes & attr::Directory;
    const std::string path = folder + entry.name + (isFolder ? "\\" : "");
    if (problems) {
      if (entry.source == NameSource::Unconvertible) {
        problems->push_back({path, entry.name, entry.source, std::string(), NameSource::Native});
        continue;
      }
      // The first of two alike names wins, in FindFiles order: with "A.txt" listed before "a.txt",
      // "a.txt" is the problem and "A.txt" its twin.
      const auto [it, fresh] = byFoldedName.emplace(FoldCase(entry.name), &entry);
      if (!fresh) {
        const FindEntry& twin = *it->second;
        problems->push_back({path, entry.name, entry.source, folder + twin.name + (twin.attributes & attr::Directory ? "\\" : ""),
                             twin.source});
        continue;
      }
    }
    if (isFolder) {
      Walk(root, path, list, dotNames, problems);
    } else {
      list.push_back(path);
    }
  }
}

// Each byte becomes two upper-case digits, with a space between bytes: the bytes 0x01 0xAB give
// "01 AB".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char b : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

}  // namespace

std::string UnconvertibleNameReason(const std::string& name) {
  const std::string bytes = " (bytes " + Hex(name) + ")";
  const std::size_t at = ForbiddenNameCharAt(name);
  // npos means no character Windows forbids, so the name fails on its encoding alone.
  if (at == std::string::npos) return "the name is neither UTF-8 of characters Shift-JIS has nor Shift-JIS" + bytes;
  const unsigned char c = static_cast<unsigned char>(name[at]);
  std::string reason = "the name ";
  if (c < 0x20) {
    // A control character is named by its code, never written out as it is.
    reason.append("holds the control character 0x").append(Hex(name.substr(at, 1)));
  } else {
    // Quoted as it is: shown as a path, a "\" would pass for a separator.
    reason.append(1, '"').append(name).append("\" holds \"").append(1, name[at]).append(1, '"');
  }
  return reason.append(", which Windows does not allow in a name").append(bytes);
}

void ListTreeFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list,
                   DotNames dotNames) {
  Walk(root, folder, list, dotNames, nullptr);
}

void ListTreeFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list,
                   DotNames dotNames, std::vector<TreeNameProblem>& problems) {
  Walk(root, folder, list, dotNames, &problems);
}

void ListPackFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list,
                   std::vector<TreeNameProblem>& problems) {
  Walk(root, folder, list, DotNames::Skip, &problems);
}

void ListPackFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list) {
  std::vector<TreeNameProblem> problems;
  ListPackFiles(root, folder, list, problems);
  if (problems.empty()) return;
  const TreeNameProblem& p = problems.front();
  if (p.twin.empty()) {
    throw EFileError("Cannot pack \"" + root + p.path + "\": " + UnconvertibleNameReason(p.name));
  }
  throw EFileError("Cannot pack \"" + root + p.path + "\": \"" + root + p.twin +
                   "\" has the same name in the pack, letter case ignored");
}
