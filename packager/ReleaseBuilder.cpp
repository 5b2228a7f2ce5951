#include "packager/ReleaseBuilder.h"

#include <stdexcept>

#include "common/Stream.h"
#include "common/uAnsiLowerCase.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/PeImage.h"
#include "pack/ProductRegion.h"
#include "pack/uFilePack.h"
#include "packager/InputSalt.h"
#include "packager/ProductInputs.h"
#include "platform/Platform.h"
#include "platform/TreeWalk.h"
#include "platform/Workers.h"
#include "settings/MessageTable.h"

namespace {

constexpr char kSettingsName[] = "Data\\Share\\MessageData.dat";

// The settings of the tree being packed, as the installer will read them from its pack (found by
// name ignoring letter case); empty when the tree has none (lint says so before a checked build).
TMessageTable TreeSettings(const std::string& root, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (FoldCase(file) == FoldCase(kSettingsName)) {
      const std::vector<std::uint8_t> bytes = ReadWholeFile(root + file);
      return TMessageTable(std::string(bytes.begin(), bytes.end()));
    }
  }
  return TMessageTable();
}

JobRunner RunnerOf(const ReleaseBuild& build) {
  return build.runner ? build.runner : JobRunner([](int count, const std::function<void(int)>& job) {
    RunParallel(count, job);
  });
}

// Writes the product region at the end of the output and returns its catalogue.
TProductCatalog PackProduct(const ReleaseBuild& build, const TMessageTable& settings,
                            const std::vector<std::uint8_t>& program, std::uint32_t magic, bool reproducible,
                            const std::function<void(const std::string&)>& log) {
  log("*Make Product FileList.");
  const TProductListing listing =
      ListProductFiles(settings, ProductSourceRoot(build.media.empty() ? build.root : build.media, settings));
  std::vector<std::uint64_t> sizes;
  const std::vector<TProductInput> inputs = ProductInputs(listing, build.pieceSize, sizes);

  log("*Pack Product.");
  std::vector<std::uint8_t> salt = build.salt;
  if (reproducible) {
    // The region's own salt, from the program and the product's names and bytes; the settings
    // pack's salt covers the product through the catalogue's digests.
    const auto open = [&](std::size_t i) { return inputs[i].open(); };
    salt = SaltFromInputs({&program, magic, true, false, &listing.names, open});
  }
  if (!salt.empty() && salt.size() != packformat::kSaltSize) throw std::invalid_argument("a pack's salt is 256 bytes");
  TProductWriteOptions options;
  options.pieceSize = build.pieceSize;
  options.runner = RunnerOf(build);
  options.salt = salt.empty() ? nullptr : salt.data();
  options.progress = [&](std::size_t file, std::uint64_t) {
    log("Product:" + inputs[file].name + "/" + std::to_string(sizes[file]));
  };
  const std::unique_ptr<TStream> out =
      Platform().OpenFile(build.outputPath, FileMode::OpenReadWrite, FileShare::DenyWrite);
  out->Seek(out->Size());
  return WriteProductRegion(*out, inputs, options);
}

}  // namespace

void BuildInstaller(const ReleaseBuild& build, const std::function<void(const std::string&)>& log) {
  log("*Make InstallerProgram.");
  // Asked before anything is written, so that a mistyped SOURCE_DATE_EPOCH leaves no output.
  const bool reproducible = build.salt.empty() && ReproducibleBuildAsked();
  // File names ignore case on Windows: a program that is itself named Installer.exe would be
  // asked to overwrite its own running file, which the system refuses half-way. Say so first.
  if (Platform().SameTextLocale(Platform().FullPath(build.outputPath), Platform().FullPath(build.programPath))) {
    throw EFileError("Cannot create file \"" + build.outputPath +
                     "\": it is this program's own file. Copy the program under another name (such as "
                     "MakeInstaller.exe) beside the Data folder and build from that copy.");
  }
  std::vector<std::uint8_t> program = ReadWholeFile(build.programPath);
  // A signed program's certificate would not cover the built installer: the installer starts as
  // an unsigned program, which the vendor signs after the build.
  pe::UnsignImage(program);
  const std::int64_t packStart = static_cast<std::int64_t>(program.size());
  // From the moment the output is made, a build that fails removes it: an output that could not be
  // made at all (one in use, say) is not this build's to remove.
  std::unique_ptr<TStream> out = Platform().OpenFile(build.outputPath, FileMode::Create, FileShare::DenyWrite);
  try {
    if (!program.empty()) out->Write(program.data(), program.size());
    out.reset();

    log("*Make InstallerData FileList.");
    std::vector<std::string> files;
    ListPackFiles(build.root, build.dataFolder, files);

    // A single-file release: the product region first, then the settings pack, with the
    // catalogue as its last entry, after it.
    const std::uint32_t magic = build.magic ? build.magic : packformat::kMagicInstaller;
    std::int64_t settingsStart = packStart;
    std::vector<std::uint8_t> catalog;
    if (const TMessageTable settings = TreeSettings(build.root, files); SingleFileAsked(settings, build.singleFile)) {
      if (magic != packformat::kMagicInstaller) {
        throw std::invalid_argument("a single-file release is an installer; the in-place mode reads the files beside it");
      }
      const TProductCatalog product = PackProduct(build, settings, program, magic, reproducible, log);
      settingsStart += static_cast<std::int64_t>(product.regionSize);
      catalog = EncodeProductCatalog(product);
      files.push_back(kProductCatalogName);
    }

    log("*Pack InstallerData.");
    if (build.deleteTempPack && Platform().FileExists(build.root + "temp.pack")) {
      Platform().RemoveFile(build.root + "temp.pack");
    }
    const auto open = [&](std::size_t i) -> std::unique_ptr<TStream> {
      if (!catalog.empty() && i + 1 == files.size()) return std::make_unique<TMemoryStream>(catalog);
      return Platform().OpenFile(build.root + files[i], FileMode::OpenRead, FileShare::DenyWrite);
    };
    std::vector<std::uint8_t> salt = build.salt;
    if (reproducible) salt = SaltFromInputs({&program, magic, build.compress, build.code, &files, open});
    {
      TFilePack pack(build.outputPath, PackOpen::Write, settingsStart, 0);
      if (!salt.empty()) {
        if (salt.size() != packformat::kSaltSize) throw std::invalid_argument("a pack's salt is 256 bytes");
        pack.SetSalt(salt.data());
      }
      pack.SetJobRunner(RunnerOf(build));
      pack.AddFiles(
          files, open, build.compress, build.code, [&](std::size_t i, std::int64_t size) {
            log("Add:" + files[i] + "/" + std::to_string(size) + "/" + (build.compress ? "1" : "0") + "/" +
                (build.code ? "1" : "0"));
          });
      log("*Pack FileDataWrite.");
      pack.Save();
    }

    out = Platform().OpenFile(build.outputPath, FileMode::OpenReadWrite, FileShare::DenyWrite);
    AppendExeTrailer(*out, {settingsStart, magic});
    out.reset();
  } catch (...) {
    // A half-written installer must not be mistaken for a finished one.
    out.reset();
    try {
      Platform().RemoveFile(build.outputPath);
    } catch (const std::exception&) {
      // The build's own error is the one to report.
    }
    throw;
  }
  log("*Complete.");
}
