// The parts of the settings checker, over what Lint.cpp has read. Internal to the lint library.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Stream.h"
#include "engine/InstallList.h"
#include "settings/MessageTable.h"
#include "lint/Lint.h"

// A file of the Data\ tree by its Data\-relative name (any letter case), or null.
using TLintLoader = std::function<std::unique_ptr<TMemoryStream>(const std::string& name)>;

struct TListItem {
  std::int32_t line = 0;  // 1-based
  TInstallListLine parsed;
};

// One "package<N>=" block as the installer's ReadPackageBlock reads it.
struct TListBlock {
  std::int32_t index = 0;
  std::int32_t headLine = 0;
  bool closed = false;
  std::vector<TListItem> items;
};

class TLintContext {
 public:
  TLintContext(const TMessageTable& settings, std::string settingsFile, std::vector<TLintFinding>& findings)
      : table(settings), file(std::move(settingsFile)), findings_(findings) {}

  void Add(LintSeverity severity, std::int32_t line, const std::string& subject, const std::string& message) {
    findings_.push_back({severity, file, line, subject, message});
  }
  // An error that --force does not build past (TLintFinding::unsafe).
  void AddUnsafe(std::int32_t line, const std::string& subject, const std::string& message) {
    findings_.push_back({LintSeverity::Error, file, line, subject, message, true});
  }
  // A finding about a file of the host, named by its path.
  void AddPath(LintSeverity severity, std::int32_t line, const std::string& path, const std::string& message) {
    findings_.push_back({severity, file, line, path, message, false, true});
  }
  // An unsafe one about a file of the host, named by its path.
  void AddUnsafePath(std::int32_t line, const std::string& path, const std::string& message) {
    findings_.push_back({LintSeverity::Error, file, line, path, message, true, true});
  }
  // The line of the first setting with this name (the one the installer reads); 0 when none.
  std::int32_t LineOf(const std::string& name) const;

  const TMessageTable& table;
  const std::string file;
  bool singleFile = false;  // the release is one file: asked for by the settings or by the caller
  std::map<std::string, std::int32_t> firstLines;  // folded name -> line
  std::vector<TListBlock> blocks;                  // the first block of each number, in file order

 private:
  std::vector<TLintFinding>& findings_;
};

// Keys (unknown, given twice), package blocks and their list lines, KeyName, the install-type
// lists, registry entries, launch and shortcut targets; fills firstLines and blocks.
void LintSettings(TLintContext& context);
// Every picture a picture-set key names: present, decodable, not larger than its page's box.
void LintPictures(TLintContext& context, const TLintLoader& loader);
// Every text file a key names in Data\Share\ (the licence): present, and Shift-JIS.
void LintShareTexts(TLintContext& context, const TLintLoader& loader);

// The bytes of a name in hex ("95 5C"), for names the terminal cannot show as they are.
std::string HexBytes(const std::string& bytes);

// Names the uninstall record holds, checked by writing and reading back their record lines.
bool RecordHoldsFile(const std::string& relativePath);
bool RecordHoldsFolder(const std::string& relativeFolder);

// The installed relative path that a program path with "%%%dir" names ("%%%dir\bin\a.exe" ->
// "bin\a.exe"); empty when the path does not start in the installation folder.
std::string InstalledPart(const std::string& programPath);
// Whether a list line's path installs the file at relative path (letter case ignored).
bool ListPathInstalls(const std::string& listPath, const std::string& relative);
// Edit distance ignoring ASCII letter case (insertions, deletions, substitutions).
std::size_t EditDistanceNoCase(const std::string& a, const std::string& b);
