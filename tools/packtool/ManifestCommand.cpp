/*
 * Writes the package manager's manifests for a built installer. It finds the tree's Data folder
 * and reads the settings file from it as the installer would find it, then goes on only if the
 * installer's pack carries the very same bytes. Only then are the manifest values read from those
 * settings and the command line. Any problem found in the values is reported and nothing is
 * written; otherwise each manifest file goes into the output folder, which defaults to the current
 * one.
 */
#include <memory>
#include <ostream>
#include <vector>

#include "common/PathParts.h"
#include "common/Stream.h"
#include "common/uAnsiLowerCase.h"
#include "platform/Platform.h"
#include "platform/TreeWalk.h"
#include "tools/packtool/Commands.h"
#include "tools/packtool/ManifestValues.h"
#include "tools/packtool/ManifestYaml.h"
#include "tools/packtool/PackRegion.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

namespace {

constexpr char kSettingsName[] = "share\\messagedata.dat";  // below the Data folder, letter case ignored

// The settings file of the tree, read as the installer finds it in its pack: by name, letter case
// ignored. Empty (reported) when there is none.
bool ReadTreeSettings(const std::string& root, const std::string& data, std::string& bytes, std::ostream& err) {
  std::vector<std::string> files;
  // The names are read below root and begin with the Data folder's name, as both the comparison
  // and root + name below assume.
  ListPackFiles(root, data + "\\", files);
  for (const std::string& name : files) {
    // Both sides are folded, so Data\Share\MessageData.dat and data\share\messagedata.dat match;
    // the first match wins.
    if (FoldCase(name) == FoldCase(data) + "\\" + kSettingsName) {
      const std::vector<std::uint8_t> read = ReadWholeFile(root + name);
      bytes.assign(read.begin(), read.end());
      return true;
    }
  }
  err << "packtool: no " << ShownPath(data + "\\Share\\MessageData.dat") << " in " << ShownPath(root) << "\n";
  return false;
}

// The settings inside the installer must be the tree's: the manifest describes what this
// installer writes, not what another build of it would.
bool InstallerCarriesTheseSettings(const std::string& installer, const std::string& settings, std::ostream& err) {
  const Region region = LocateRegion(installer);
  // Without a trailer the whole file would be read as the region, which no installer built by
  // packtool is.
  if (!region.hasTrailer) {
    err << "packtool: " << ShownPath(installer) << " is no installer built by packtool build or the packager page\n";
    return false;
  }
  const std::unique_ptr<TFilePack> pack = OpenPack(installer, region, err);
  if (!pack) return false;
  const std::unique_ptr<TMemoryStream> inside = pack->GetEntryByName("Data\\Share\\MessageData.dat");
  // Every byte is compared, and an installer whose pack lacks the entry counts as built from other
  // settings.
  if (!inside || std::string(inside->Bytes().begin(), inside->Bytes().end()) != settings) {
    err << "packtool: " << ShownPath(installer) << " was built from other settings than the Data folder given"
        << " (its Data\\Share\\MessageData.dat " << (inside ? "differs" : "is missing") << "); build it again or name "
        << "the Data folder it was built from\n";
    return false;
  }
  return true;
}

}  // namespace

int ManifestCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.positional.size() != 1) throw UsageError{"manifest takes one installer FILE"};
  ManifestRequest request;
  request.installer = a.positional[0];
  request.url = a.Required("--url");
  const auto optional = [&](const char* name) {
    const auto it = a.values.find(name);
    return it != a.values.end() ? it->second : std::string();
  };
  request.version = optional("--version");
  request.identifier = optional("--id");
  request.license = optional("--license");
  request.description = optional("--description");
  const std::string root = WithTrailingBackslash(a.Required("--data"));
  // -o is optional; without it the manifests go to the current folder.
  const std::string output = WithTrailingBackslash(a.values.count("-o") ? a.values.at("-o") : std::string("."));

  const std::string data = FindDataFolder(root, err);
  if (data.empty()) return 1;
  std::string settingsBytes;
  if (!ReadTreeSettings(root, data, settingsBytes, err)) return 1;
  if (!InstallerCarriesTheseSettings(request.installer, settingsBytes, err)) return 1;

  std::vector<std::string> problems;
  const ManifestValues values = ReadManifestValues(request, TMessageTable(settingsBytes), problems);
  if (!problems.empty()) {
    for (const std::string& problem : problems) err << "packtool: manifest: " << Shown(problem) << "\n";
    err << "packtool: no manifest written (" << problems.size() << " value(s) missing or unusable)\n";
    return 1;
  }

  Platform().CreateFolders(output);
  for (const ManifestFile& file : ManifestFiles(values)) {
    const std::string path = output + file.name;
    try {
      auto stream = Platform().OpenFile(path, FileMode::Create, FileShare::DenyWrite);
      stream->Write(file.text.data(), file.text.size());
    } catch (...) {
      // The exception is rethrown after the removal, so files written before this one stay where
      // they are.
      Platform().RemoveFile(path);  // no half-written manifest
      throw;
    }
    out << ShownPath(path) << "\n";
  }
  return 0;
}

}  // namespace packtool
