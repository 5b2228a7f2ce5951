// The Restart Manager on the host: the applications the switches say hold files, closed and
// started again by name.
#include <algorithm>

#include "common/uAnsiLowerCase.h"
#include "platform/host/HostPlatform.h"

// Reads and changes HostSwitches::fileHolders of the platform it is given, so it must not outlive
// that platform; holders it closes are erased from the switches, so a later Holders call no longer
// names them.
class HostFilesInUse final : public IFilesInUse {
 public:
  HostFilesInUse(HostPlatform& platform, std::vector<std::string> files) : platform_(platform), files_(std::move(files)) {}

  std::optional<std::vector<TFileHolder>> Holders() override {
    // Answers nullopt rather than an empty list, so "cannot tell" stays distinct from "nobody
    // holds the files".
    if (platform_.Switches().holdersUnknown) return std::nullopt;
    std::vector<TFileHolder> holders;
    for (const HostSwitches::FileHolder& h : platform_.Switches().fileHolders) {
      if (!Watched(h.path)) continue;
      // One application holding several files is named once.
      const bool named = std::any_of(holders.begin(), holders.end(),
                                     [&](const TFileHolder& x) { return x.processId == h.holder.processId; });
      if (!named) holders.push_back(h.holder);
    }
    return holders;
  }

  bool CloseHolders() override {
    HostSwitches& s = platform_.Switches();
    bool all = true;
    for (auto it = s.fileHolders.begin(); it != s.fileHolders.end();) {
      // A holder of an unwatched file is skipped without touching the answer; a watched holder
      // that refuses makes the answer false, while the loop still closes the others.
      if (!Watched(it->path) || it->refusesToClose) {
        all = all && !Watched(it->path);
        ++it;
        continue;
      }
      // The path is copied because erase invalidates the iterator.
      const std::string path = it->path;
      closed_.push_back(it->holder);
      platform_.closedApplications_.push_back(it->holder.application);
      it = s.fileHolders.erase(it);
      // The file is free once no other application holds it.
      const bool stillHeld = std::any_of(s.fileHolders.begin(), s.fileHolders.end(),
                                         [&](const HostSwitches::FileHolder& h) { return SameTextNoCase(h.path, path); });
      // With two holders of one path, closing the first leaves it in runningImages; only removing
      // the last holder takes it off.
      if (!stillHeld) {
        s.runningImages.erase(std::remove_if(s.runningImages.begin(), s.runningImages.end(),
                                             [&](const std::string& p) { return SameTextNoCase(p, path); }),
                              s.runningImages.end());
      }
    }
    return all;
  }

  void RestartClosed() override {
    // Only holders closed since the last call are restarted, and only those marked restartable;
    // clearing makes a repeated call do nothing.
    for (const TFileHolder& h : closed_) {
      if (h.restartable) platform_.restartedApplications_.push_back(h.application);
    }
    closed_.clear();
  }

 private:
  bool Watched(const std::string& path) const {
    return std::any_of(files_.begin(), files_.end(), [&](const std::string& f) { return SameTextNoCase(f, path); });
  }

  HostPlatform& platform_;
  std::vector<std::string> files_;
  std::vector<TFileHolder> closed_;
};

std::unique_ptr<IFilesInUse> HostPlatform::WatchFilesInUse(const std::vector<std::string>& files) {
  if (!switches_.restartManager) return nullptr;
  return std::make_unique<HostFilesInUse>(*this, files);
}
