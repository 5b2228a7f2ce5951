// The medium body of the product source: the folder beside the started file, read through the
// platform, on one or more disks.
#include <memory>

#include "common/PathParts.h"
#include "engine/InstallList.h"
#include "engine/ProductSource.h"
#include "platform/Platform.h"

namespace {

class TMediumSource final : public IProductSource {
 public:
  explicit TMediumSource(std::string root) : root_(std::move(root)) {}

  std::string FullName(const std::string& name) const override { return root_ + name; }

  std::vector<std::string> Expand(const std::string& path, std::vector<std::string>* unheld) override {
    return ExpandInstallPath(root_, path, unheld);
  }

  bool HasDisks() const override { return true; }

  // A folder path when the folder exists, a pattern when a file matches it, a name when the file
  // exists; an empty drive answers no without the system's box.
  bool Present(const std::string& path) override {
    const std::string full = root_ + path;
    TCriticalErrorsOff quiet;
    if (EndsWithBackslash(full)) return Platform().FolderExists(full);
    if (NamePart(full).find_first_of("*?") != std::string::npos) {
      for (const FindEntry& e : Platform().FindFiles(full)) {
        if (!IsDotEntry(e.name) && !(e.attributes & attr::Directory)) return true;
      }
      return false;
    }
    return Platform().FileExists(full);
  }

  TSourceFile Open(const std::string& name) override {
    const std::string full = root_ + name;
    TSourceFile file;
    if (!Platform().FileExists(full)) return file;
    // Nobody writes to it while it is copied.
    file.stream = Platform().OpenFile(full, FileMode::OpenRead, FileShare::DenyWrite);
    file.lastWrite = file.stream->LastWriteTime();
    return file;
  }

 private:
  std::string root_;
};

}  // namespace

std::unique_ptr<IProductSource> MakeMediumSource(const std::string& root) {
  return std::make_unique<TMediumSource>(root);
}
