#include "app/Relaunch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/PathParts.h"
#include "common/TextConvert.h"
#include "platform/Platform.h"

namespace {

bool SameBytes(TStream& stream, const std::vector<std::uint8_t>& expected) {
  if (stream.Size() != static_cast<std::int64_t>(expected.size())) return false;
  std::vector<std::uint8_t> actual(expected.size());
  stream.Seek(0);
  return stream.Read(actual.data(), actual.size()) == actual.size() && actual == expected;
}

std::vector<std::uint8_t> WholeStream(TStream& stream) {
  stream.Seek(0);
  TMemoryStream bytes;
  bytes.CopyFrom(stream);
  return std::move(bytes.Bytes());
}

}  // namespace

bool StartedFileIsThisProgram(const std::string& startedFile, TStream& image) {
  if (startedFile.empty()) return false;
  try {
    // A link at the name is no file the uninstaller stands in.
    const std::uint32_t a = Platform().Attributes(startedFile);
    if (a == attr::Invalid || (a & (attr::ReparsePoint | attr::Directory))) return false;
    const std::unique_ptr<TStream> started = Platform().OpenFile(startedFile, FileMode::OpenRead, FileShare::DenyWrite);
    if (started->Size() != image.Size()) return false;
    std::vector<std::uint8_t> ours(1 << 16), theirs(1 << 16);
    image.Seek(0);
    started->Seek(0);
    for (std::int64_t left = image.Size(); left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(ours.size())));
      if (image.Read(ours.data(), n) != n || started->Read(theirs.data(), n) != n ||
          !std::equal(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(n), theirs.begin())) {
        return false;
      }
      left -= static_cast<std::int64_t>(n);
    }
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

std::string HandoffSignalName(std::uint32_t processId) { return "InstallerKit.Handoff." + std::to_string(processId); }

std::string RelaunchFromTempCopy(const std::string& startedFile, TStream& image, const std::string& passedOn,
                                 TRelaunchWait* wait) {
  try {
    return RelaunchFromTempCopy(startedFile, WholeStream(image), passedOn, wait);
  } catch (const EStreamError&) {
    return {};
  }
}

std::string RelaunchFromTempCopy(const std::string& startedFile, const std::vector<std::uint8_t>& bytes,
                                 const std::string& passedOn, TRelaunchWait* wait) {
  try {
    const std::string folder = Platform().CreatePrivateFolder(Platform().TempFolder(), "ist");
    if (folder.empty()) return {};
    // Held from here until the copy has started: while nothing inside it is open yet, the same user
    // could otherwise rename the folder and put one of their own under its name. The starts below
    // return once the system has made the process, which holds its image (and so the folder) from
    // then on; the waiting starts keep the hold to the end of the wait. The folder is opened the
    // moment after it is made: an exchange within that instant is not caught here.
    const std::unique_ptr<IHeldFolder> held = Platform().HoldFolder(folder);
    if (!held) return {};
    const std::string copy = folder + NamePart(WithoutTrailingBackslash(folder)) + ".exe";

    {
      auto out = Platform().OpenFile(copy, FileMode::CreateNew, FileShare::Exclusive);
      if (!bytes.empty()) out->Write(bytes.data(), bytes.size());
    }
    // Locked at once and held until the copy has started: nobody may write or delete it
    // meanwhile, and what we start is proved to be what we wrote.
    auto guard = Platform().OpenFile(copy, FileMode::OpenRead, FileShare::DenyWrite);
    if (!SameBytes(*guard, bytes)) return {};
    std::string parameters = "-remote \"" + Platform().FullPath(startedFile) + "\"";
    if (!passedOn.empty()) parameters += " " + passedOn;
    if (wait && wait->handoff) {
      const TStartedWait ended = Platform().StartAndWaitOrSignal(copy, parameters, folder, *wait->handoff);
      if (!ended.started) return {};
      if (!ended.signalled) {
        wait->exitCode = ended.exitCode;
      } else {
        const std::vector<std::uint8_t> text = ReadWholeFile(folder + kHandoffFileName);
        const std::int64_t code = StrToInt64Def(std::string(text.begin(), text.end()), -1);
        if (code >= 0 && code <= 0x7FFFFFFF) wait->exitCode = static_cast<int>(code);
      }
      return copy;
    }
    if (wait) {
      // The guard stays held while the copy runs: nothing swaps it under the running program.
      wait->exitCode = Platform().StartAndWait(copy, parameters, folder);
      return wait->exitCode.has_value() ? copy : std::string();
    }
    if (!Platform().ShellOpen(copy, parameters, folder, showcmd::Normal)) return {};
    return copy;
  } catch (const EStreamError&) {
    return {};
  }
}
