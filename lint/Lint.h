// `packtool lint`: the settings of a Data\ tree checked the way the installer will read them, so
// that a misspelt key, a missing picture or a file saved in the wrong encoding is found before a
// build rather than page by page on a test machine.
//
// The tree is read as the release installer reads its pack: the files ListPackFiles packs, found
// by name ignoring letter case; MessageData.dat through TMessageTable, the pictures through
// DecodeBmp, list lines through ParseInstallListLine, registry entries through
// ParseRegistryEntry. With a media folder (the folder beside Installer.exe), each list line is
// expanded over it by the engine's own expansion.
//
// Every finding is one line: "<file>[:<line>]: <error|warning|note>: <key or file>: <message>".
// Names of the Data\ tree that a pack cannot hold as they are (see TreeNameProblem), and media
// names that are not Shift-JIS, are errors that no build goes past.
//
// Errors are what makes the installer stop, skip work or show garbage; warnings are what is very
// likely a mistake but still runs; notes only inform (the media's byte counts).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

enum class LintSeverity { Error, Warning, Note };

struct TLintFinding {
  LintSeverity severity = LintSeverity::Error;
  std::string file;         // the Data\-relative name ("Data\Share\MessageData.dat")
  std::int32_t line = 0;    // 1-based line of the settings file; 0 when the finding has none
  std::string subject;      // the key or file the finding is about
  std::string message;
  // The built installer would reach outside its folders, or install a file its uninstaller loses
  // track of: the engine refuses such an installation, so `build --force` does not build past it.
  // The same for a name of the tree or the media that no pack or installer can hold as it is.
  bool unsafe = false;
  bool subjectIsPath = false;  // the subject is a file of the host, shown as the terminal shows paths
};

struct TLintInput {
  std::string root;                   // the folder that holds Data\, empty or ending with "\"
  std::string dataFolder = "Data\\";  // below root, in the letter case of the disk
  // The folder beside Installer.exe; empty: no media checks, unless the settings ask for a
  // single-file release, whose product the build takes from root.
  std::string media;
  // A single-file release is asked for whatever the settings say (`--single-file`).
  bool singleFile = false;
};

class TLintContext;
// The checks of the media folder. LintTree runs them only when it is handed them, so that a
// program that never has a media folder (the packager page) does not carry them.
using TLintMediaChecks = void (*)(TLintContext& context, const std::string& media);
// The list lines over the media folder: files matched, names the record can hold, bytes per type.
void LintMedia(TLintContext& context, const std::string& media);

// Runs every check (those of input.media when mediaChecks is given); findings in the order of the
// file where they have a line.
std::vector<TLintFinding> LintTree(const TLintInput& input, TLintMediaChecks mediaChecks = nullptr);

// The finding's line as the terminal shows it: the file (and a path subject) as a path, the rest
// as text quoting the settings.
std::string FormatFinding(const TLintFinding& finding);

// Whether any finding is an unsafe one.
bool HasUnsafeFinding(const std::vector<TLintFinding>& findings);

// Writes each finding and a summary line; returns the number of errors.
int ReportFindings(const std::vector<TLintFinding>& findings, std::ostream& out);
