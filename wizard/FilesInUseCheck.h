// Before the copy starts (or a removal): which of the files the run will replace (or remove) are
// held open by applications, and what is done about them. Where the system can tell (a Restart Manager session,
// Vista and later), the user is asked to let the installer close them and go on; not closing them,
// the user may check again or cancel. Unattended, they are closed only with /CLOSEAPPLICATIONS.
// Whatever stays open is no failure: the engine writes such a file's replacement beside it for the
// next start (engine/ReplacedFiles.h). Applications that were closed and registered for a restart
// are started again once the installation has finished.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "wizard/Prompts.h"
#include "wizard/RunLog.h"

class IProductSource;
class TMessageTable;

// The files in productFolder (ending with "\") that the list's lines name and that are there now.
std::vector<std::string> FilesToReplace(IProductSource& source, const std::vector<std::string>& list,
                                        const std::string& productFolder);

// The files in folder (ending with "\") that a removal of record takes away and that are there now
// (files kept at removal, and folders, left out).
std::vector<std::string> FilesToRemove(const std::vector<std::string>& record, const std::string& folder);

class TFilesInUseCheck {
 public:
  // False when the installation is to be cancelled (asked through prompts; never unattended).
  // closeUnasked: an unattended run with /CLOSEAPPLICATIONS; silent: no one to ask.
  bool Settle(const std::vector<std::string>& files, IPrompts& prompts, const TMessageTable* settings, bool silent,
              bool closeUnasked, TRunLog& log);
  // Starts again the applications closed by Settle that registered for it.
  void RestartClosed(TRunLog& log);

 private:
  std::unique_ptr<IFilesInUse> watch_;
  bool closed_ = false;
};
