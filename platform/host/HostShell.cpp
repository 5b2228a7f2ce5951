// Special folders, shell execution, shell links and the Yes/No box of the host platform.
#include <stdexcept>

#include "platform/host/HostInternal.h"
#include "platform/host/HostPlatform.h"

std::string HostPlatform::SpecialFolderPath(int csidl) {
  auto it = specialFolders_.find(csidl);
  if (it == specialFolders_.end() || it->second.empty()) return std::string();
  CreateFolders(it->second);  // a real machine has its special folders
  return it->second;
}

bool HostPlatform::ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
                             int showCommand) {
  shellOpens_.push_back(HostShellOpen{file, parameters, folder, showCommand});
  if (FileExists(file) && startedRun) startedRun();
  return FileExists(file) || FolderExists(file);
}

std::optional<int> HostPlatform::StartAndWait(const std::string& file, const std::string& parameters,
                                              const std::string& folder) {
  shellOpens_.push_back(HostShellOpen{file, parameters, folder, showcmd::Normal});
  if (!FileExists(file)) return std::nullopt;
  if (startedRun) startedRun();
  return startedExitCode_;
}

TStartedWait HostPlatform::StartAndWaitOrSignal(const std::string& file, const std::string& parameters,
                                                const std::string& folder, INamedSignal& signal) {
  shellOpens_.push_back(HostShellOpen{file, parameters, folder, showcmd::Normal});
  if (!FileExists(file)) return {};
  if (startedRun) startedRun();
  if (startedSignals_) {
    signal.Raise();
    return {true, true, 0};
  }
  return {true, false, startedExitCode_};
}

bool HostPlatform::CreateShellLink(const std::string& linkPath, const ShellLinkData& link) {
  if (switches_.shellLinksFail) return false;
  // The link file is saved as any file is written, so a missing folder, a read-only file in the
  // way or another program's open file refuse it as the system's link object is refused.
  try {
    OpenFile(linkPath, FileMode::Create, FileShare::Exclusive);
  } catch (const EFileError&) {
    return false;
  }
  ShellLinkData stored = link;
  if (stored.iconPath.empty()) stored.iconIndex = 0;  // the index is set only with an icon file
  links_[hostfs::ShareKey(MapPath(linkPath))] = stored;
  return true;
}

bool HostPlatform::ReadShellLink(const std::string& linkPath, ShellLinkData& link) {
  const std::string host = MapPath(linkPath);
  if (host.empty() || !FileExists(linkPath)) return false;
  auto it = links_.find(hostfs::ShareKey(host));
  if (it == links_.end()) return false;
  link = it->second;
  return true;
}

bool HostPlatform::AskYesNo(const std::string& title, const std::string& text) {
  questions_.push_back(HostQuestion{title, text});
  if (answers_.empty()) {
    throw std::logic_error("AskYesNo(\"" + title + "\", \"" + text + "\") with no answer queued");
  }
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}
