#include "engine/UninstallerPlacement.h"

#include "common/uAnsiLowerCase.h"
#include "engine/RecordCarry.h"
#include "engine/UninstallRecord.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/PeImage.h"
#include "pack/uFilePack.h"
#include "platform/TreeWalk.h"
#include "platform/Platform.h"
#include "settings/DataFiles.h"
#include "settings/MessageTable.h"
#include "settings/SettingKeys.h"

namespace {

// On disk the tree is found in any letter case (the pack folds the names anyway).
constexpr char kDataFolder[] = "Data\\";

// The program image: the running executable up to where its pack begins, as an unsigned program
// (a signature of the running file does not cover the uninstaller).
std::vector<std::uint8_t> ReadImage(const TUninstallerSource& source) {
  std::vector<std::uint8_t> image;
  if (source.image) {
    TMemoryStream held;
    source.image->Seek(0);
    held.CopyFrom(*source.image);
    image = std::move(held.Bytes());
  } else {
    image = ReadWholeFile(source.executablePath);
  }
  const auto size = static_cast<std::int64_t>(image.size());
  if (source.packStart < 0 || source.packStart > size) {
    // A trailer that points outside the file names no image that could be cut.
    throw EStreamError("The pack start " + std::to_string(source.packStart) + " of \"" + source.executablePath +
                       "\" lies outside its " + std::to_string(size) + " bytes");
  }
  image.resize(static_cast<std::size_t>(source.packStart));
  pe::UnsignImage(image);
  return image;
}

// The names of the running program's data that the uninstaller takes over, in the order of its
// pack's directory or of the listing on disk.
std::vector<std::string> UninstallerEntries(const TDataFiles& files) {
  std::vector<std::string> names;
  if (const TFilePack* pack = files.Pack()) {
    names = pack->GetNames();
  } else {
    ListDataFiles(files.Folder(), kDataFolder, names);
  }
  std::erase_if(names, [](const std::string& name) { return !IsUninstallerEntry(name); });
  return names;
}

// One entry's content, or null when it cannot be read: a damaged pack entry reads as none, and a
// file on disk may have gone or be locked since it was listed.
std::unique_ptr<TMemoryStream> ReadEntry(const TDataFiles& files, const std::string& name) {
  try {
    return files.Load(name);
  } catch (const EStreamError&) {
    return nullptr;
  }
}

// Writes the whole uninstaller through out (a new, empty file) and hands it to the disk; file
// errors are thrown (EStreamError).
void WriteUninstaller(const std::shared_ptr<TStream>& out, const std::vector<std::uint8_t>& image,
                      const TUninstallerSource& source, const std::vector<std::string>& record,
                      std::vector<std::string>& leftOut) {
  // Shorter than packStart when a certificate table was cut from the end of the image.
  const auto packStart = static_cast<std::int64_t>(image.size());
  if (!image.empty()) out->Write(image.data(), image.size());
  {
    TFilePack pack(out, packStart);
    if (source.dataFiles) {
      for (const std::string& name : UninstallerEntries(*source.dataFiles)) {
        const std::unique_ptr<TMemoryStream> content = ReadEntry(*source.dataFiles, name);
        if (!content) {
          leftOut.push_back(name);
          continue;
        }
        content->Seek(0);
        pack.Add(name, *content, true, true);
      }
    }
    const std::string text = record::JoinRecord(record);
    TMemoryStream stored(text.data(), text.size());
    pack.Add(record::kEntryName, stored, true, true);
    pack.Save();
  }
  AppendExeTrailer(*out, {packStart, packformat::kMagicUninstaller});
  out->Flush();
}

// Writes the uninstaller under a name of its own beside path, as a new file (never through a name
// someone may have put there), and puts it in place by one rename, which replaces whatever has the
// name (a link included, which is replaced, not written through). Until that rename the earlier
// uninstaller stays as it was; on any failure the new file goes again. True when it is in place.
bool WriteAndReplace(const std::string& folder, const std::string& path, const std::vector<std::uint8_t>& image,
                     const TUninstallerSource& source, const std::vector<std::string>& record,
                     std::vector<std::string>& leftOut) {
  std::string fresh;
  bool made = false;
  try {
    fresh = folder + "~UnInstall" + Platform().NewGuid() + ".tmp";
    const std::shared_ptr<TStream> out = Platform().OpenFile(fresh, FileMode::CreateNew, FileShare::Exclusive);
    made = true;
    WriteUninstaller(out, image, source, record, leftOut);
  } catch (const std::exception&) {
    // A file error, or no name to be had: nothing of the attempt stays.
    if (made) Platform().RemoveEntry(fresh, false);
    return false;
  }
  if (Platform().RenameReplacing(fresh, path)) return true;
  Platform().RemoveEntry(fresh, false);
  return false;
}

}  // namespace

bool IsUninstallerEntry(const std::string& name) {
  const std::string folded = FoldCase(name);
  return folded.find("data\\share") != std::string::npos || folded.find("data\\uninstall\\") != std::string::npos;
}

TUninstallerPlacement PlaceUninstaller(const TFinishContext& context, const TUninstallerSource& source,
                                       const std::vector<std::string>& record) {
  TUninstallerPlacement result;
  const std::string path = context.targetRoot + record::kUninstallerName;
  bool written = false;
  try {
    const std::vector<std::uint8_t> image = ReadImage(source);
    // An uninstaller of an earlier installation into this folder goes, but what it would have
    // removed stays removable: its record is read before the file is replaced. A link at the name
    // is none of ours: nothing is read through it.
    const std::uint32_t found = Platform().Attributes(path);
    const bool link = found != attr::Invalid && (found & attr::ReparsePoint);
    const std::vector<std::string> merged =
        record::MergeEarlierRecord(record, link ? std::vector<std::string>() : ReadUninstallerRecord(path),
                                   CarryFromSettings(context.messages));
    written = WriteAndReplace(context.targetRoot, path, image, source, merged, result.leftOut);
    if (written) result.carried = merged.size() - record.size();
  } catch (const EStreamError&) {
    // The running program cannot be read: the old uninstaller, if any, stays untouched.
  }
  if (!written) {
    result.leftOut.clear();
    result.carried = 0;
    context.Notice(context.messages.Value(key::ErrorCopyUnInstaller), context.messages.Value(key::ErrorOK));
    return result;
  }
  result.placed = true;
  return result;
}

std::vector<std::string> ReadUninstallerRecord(const std::string& path) {
  try {
    if (!Platform().FileExists(path)) return {};
    const std::shared_ptr<TStream> file = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
    ExeTrailer trailer;
    if (!ReadExeTrailer(*file, trailer) || trailer.magic != packformat::kMagicUninstaller) return {};
    // An empty region would make the reader take the whole file for the pack.
    if (trailer.packStart < 0 || trailer.packStart >= trailer.offset) return {};
    TFilePack pack(file, trailer.packStart, trailer.offset);
    if (pack.OpenFailed) return {};
    const std::unique_ptr<TMemoryStream> text = pack.GetEntryByName(record::kEntryName);
    if (!text) return {};
    return record::SplitRecord(std::string(text->Bytes().begin(), text->Bytes().end()));
  } catch (const std::exception&) {
    // An uninstaller that cannot be read names nothing to carry over; the installation goes on.
    return {};
  }
}

void ListDataFiles(const std::string& root, const std::string& folder, std::vector<std::string>& list) {
  ListTreeFiles(root, folder, list, DotNames::Keep);
}
