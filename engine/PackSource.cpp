// The pack body of the product source: the product region of the started file, read through its
// catalogue. A list line's path names the catalogue's files by the medium's rules, letter case
// ignored as the medium's file system ignores it; the names given are the catalogue's own
// spelling, which is what the files were called on the medium.
#include <memory>
#include <unordered_map>

#include "common/PathParts.h"
#include "common/Wildcard.h"
#include "common/uAnsiLowerCase.h"
#include "engine/ProductSource.h"
#include "pack/ProductRegion.h"

namespace {

class TPackSource final : public IProductSource {
 public:
  TPackSource(std::shared_ptr<TProductRegion> region, std::string startedFile)
      : region_(std::move(region)), startedFile_(std::move(startedFile)) {
    const std::vector<TProductFile>& files = region_->Catalog().files;
    folded_.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      folded_.push_back(FoldCase(files[i].name));
      index_.emplace(folded_.back(), i);  // the first of a folded name, as the pack's index finds it
    }
  }

  std::string FullName(const std::string& name) const override { return startedFile_ + "\\" + name; }

  std::vector<std::string> Expand(const std::string& path, std::vector<std::string>*) override {
    const std::vector<TProductFile>& files = region_->Catalog().files;
    std::vector<std::string> names;
    if (EndsWithBackslash(path)) {
      // Every file below the folder, at any depth. A name that starts with the folder's bytes
      // splits there as the folder does: the same bytes read from the start give the same
      // characters, so the last one is a backslash of its own in both.
      const std::string folder = FoldCase(path);
      for (std::size_t i = 0; i < files.size(); ++i) {
        if (Below(i, folder)) names.push_back(files[i].name);
      }
      return names;
    }
    const std::string pattern = NamePart(path);
    if (pattern.find_first_of("*?") != std::string::npos) {
      // The files of that folder only whose last part matches.
      const std::string folder = FoldCase(FolderPart(path));
      for (std::size_t i = 0; i < files.size(); ++i) {
        if (FolderPart(folded_[i]) == folder && WildcardMatchNoCase(pattern, NamePart(files[i].name))) {
          names.push_back(files[i].name);
        }
      }
      return names;
    }
    // A plain name stands for itself whether or not it is there: one that is not fails as it would
    // on the medium, when it is opened. A folder's name names nothing, as on the medium.
    const std::string name = FoldCase(path);
    if (const auto it = index_.find(name); it != index_.end()) {
      names.push_back(files[it->second].name);
    } else if (!HoldsFolder(name + "\\")) {
      names.push_back(path);
    }
    return names;
  }

  bool HasDisks() const override { return false; }
  bool Present(const std::string&) override { return true; }

  TSourceFile Open(const std::string& name) override {
    TSourceFile file;
    const auto it = index_.find(FoldCase(name));
    if (it == index_.end()) return file;
    file.stream = region_->Open(it->second);
    file.lastWrite = region_->Catalog().files[it->second].lastWrite;
    return file;
  }

 private:
  // Whether file i lies below folder (case-folded, ending with "\").
  bool Below(std::size_t i, const std::string& folder) const {
    return folded_[i].size() > folder.size() && folded_[i].compare(0, folder.size(), folder) == 0;
  }
  bool HoldsFolder(const std::string& folder) const {
    for (std::size_t i = 0; i < folded_.size(); ++i) {
      if (Below(i, folder)) return true;
    }
    return false;
  }

  std::shared_ptr<TProductRegion> region_;
  std::string startedFile_;
  std::vector<std::string> folded_;  // the catalogue's names case-folded, in its order
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

std::unique_ptr<IProductSource> MakePackSource(std::shared_ptr<TProductRegion> region, const std::string& startedFile) {
  return std::make_unique<TPackSource>(std::move(region), startedFile);
}
