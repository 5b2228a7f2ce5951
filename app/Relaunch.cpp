#include "app/Relaunch.h"

#include <cstdint>
#include <vector>

#include "common/PathParts.h"
#include "platform/Platform.h"

namespace {

constexpr int kShowNormal = 1;

std::string WithExeExtension(const std::string& path) {
  const std::string name = NamePart(path);
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? path : path.substr(0, path.size() - (name.size() - dot));
  return stem + ".exe";
}

bool SameBytes(TStream& stream, const std::vector<std::uint8_t>& expected) {
  if (stream.Size() != static_cast<std::int64_t>(expected.size())) return false;
  std::vector<std::uint8_t> actual(expected.size());
  stream.Seek(0);
  return stream.Read(actual.data(), actual.size()) == actual.size() && actual == expected;
}

}  // namespace

std::string RelaunchFromTempCopy(const std::string& startedFile) {
  try {
    const std::string reserved = Platform().TempFileName(Platform().TempFolder(), "ist");
    if (reserved.empty()) return {};
    Platform().Sleep(100);
    Platform().RemoveFile(reserved);
    const std::string copy = WithExeExtension(reserved);

    const std::vector<std::uint8_t> image = ReadWholeFile(startedFile);
    {
      auto out = Platform().OpenFile(copy, FileMode::Create, FileShare::Exclusive);
      if (!image.empty()) out->Write(image.data(), image.size());
    }
    Platform().Sleep(1000);

    // Held until the copy has started: nobody may write or delete it meanwhile, and what we start
    // is proved to be what we wrote.
    auto guard = Platform().OpenFile(copy, FileMode::OpenRead, FileShare::DenyWrite);
    if (!SameBytes(*guard, image)) return {};
    const std::string parameters = "-remote \"" + Platform().FullPath(startedFile) + "\"";
    if (!Platform().ShellOpen(copy, parameters, FolderPart(copy), kShowNormal)) return {};
    return copy;
  } catch (const EStreamError&) {
    return {};
  }
}
