#include "packager/ReleaseBuilder.h"

#include <stdexcept>

#include "common/Stream.h"
#include "pack/ExeTrailer.h"
#include "pack/PackFormat.h"
#include "pack/PeImage.h"
#include "pack/uFilePack.h"
#include "packager/InputSalt.h"
#include "platform/Platform.h"
#include "platform/TreeWalk.h"
#include "platform/Workers.h"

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

    log("*Pack InstallerData.");
    if (build.deleteTempPack && Platform().FileExists(build.root + "temp.pack")) {
      Platform().RemoveFile(build.root + "temp.pack");
    }
    const std::uint32_t magic = build.magic ? build.magic : packformat::kMagicInstaller;
    const auto open = [&](std::size_t i) {
      return Platform().OpenFile(build.root + files[i], FileMode::OpenRead, FileShare::DenyWrite);
    };
    std::vector<std::uint8_t> salt = build.salt;
    if (reproducible) salt = SaltFromInputs({&program, magic, build.compress, build.code, &files, open});
    {
      TFilePack pack(build.outputPath, PackOpen::Write, packStart, 0);
      if (!salt.empty()) {
        if (salt.size() != packformat::kSaltSize) throw std::invalid_argument("a pack's salt is 256 bytes");
        pack.SetSalt(salt.data());
      }
      pack.SetJobRunner(build.runner ? build.runner : JobRunner([](int count, const std::function<void(int)>& job) {
        RunParallel(count, job);
      }));
      pack.AddFiles(
          files, open, build.compress, build.code, [&](std::size_t i, std::int64_t size) {
            log("Add:" + files[i] + "/" + std::to_string(size) + "/" + (build.compress ? "1" : "0") + "/" +
                (build.code ? "1" : "0"));
          });
      log("*Pack FileDataWrite.");
      pack.Save();
    }

    out = Platform().OpenFile(build.outputPath, FileMode::OpenReadWrite, FileShare::DenyWrite);
    AppendExeTrailer(*out, {packStart, magic});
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
