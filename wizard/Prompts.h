// The questions and notices of an installation or removal, asked through one interface: the
// interactive form shows today's dialogs with their settings texts; the unattended form answers
// each question as a deployment needs and writes both to the run's log.
#pragma once

#include <functional>
#include <string>

#include "settings/SettingKeys.h"

class PageContext;
class TRunLog;

// A question: the settings keys of its text and of its yes and no captions, and the answer an
// unattended run gives.
struct TQuestion {
  const char* textKey;
  const char* yesKey;
  const char* noKey;
  bool unattendedAnswer;
  const char* title = "%%%app";  // the dialog's caption, placeholders expanded
};

namespace question {
// --- Before the pages move: the install medium -----------------------------------------------------
// The medium is missing: check again (no: the next question).
constexpr TQuestion kMediumMissing{key::CDErrorDialogText, key::CDErrorDialogYes, key::CDErrorDialogNo, false};
// Quit the installation, the medium being missing.
constexpr TQuestion kQuitWithoutMedium{key::CDErrorCancelDialogText,
                                       key::CDErrorCancelDialogYes, key::CDErrorCancelDialogNo, true};
// --- While copying: another disk ------------------------------------------------------------------
// Insert the disk the engine asks for, then check again (an unattended run takes no other disk).
constexpr TQuestion kInsertDisk{key::CDChangeDialogText, key::CDChangeDialogYes, key::CDChangeDialogNo, false};
// Give the installation up, the disk not being inserted.
constexpr TQuestion kGiveUpDisk{key::CDChangeCancelDialogText,
                                key::CDChangeCancelDialogYes, key::CDChangeCancelDialogNo, true};
// --- The pages ------------------------------------------------------------------------------------
// Put the default destination back.
constexpr TQuestion kResetDestination{key::initDialogText, key::initDialogYes, key::initDialogNo, false};
// --- Closing the window -----------------------------------------------------------------------------
constexpr TQuestion kQuitSetup{key::ExitDialogText, key::ExitDialogYes, key::ExitDialogNo, true};
constexpr TQuestion kCloseCompleted{key::CompleteExitDialogText,
                                    key::CompleteExitDialogYes, key::CompleteExitDialogNo, true};
constexpr TQuestion kQuitRemoval{key::UnInstExitDialogText, key::UnInstExitDialogYes, key::UnInstExitDialogNo, true};
// --- The destination and the installation ---------------------------------------------------------
// Less free space than is comfortable (but enough): go on.
constexpr TQuestion kDiskSpaceTight{key::DiskSpaceDialogText, key::DiskSpaceDialogYES, key::DiskSpaceDialogNO, true};
// The destination folder does not exist yet: make it.
constexpr TQuestion kMakeDirectory{key::MakeDirectoryDialogText,
                                   key::MakeDirectoryDialogYES, key::MakeDirectoryDialogNO, true};
// The product folder exists already: install over it.
constexpr TQuestion kExistingDirectory{key::ExistsDirectoryText, key::ExistsDirectoryYES, key::ExistsDirectoryNO, true};
// The product's uninstall key is gone: remove what the record names all the same.
constexpr TQuestion kNoRegistryRemoveAnyway{key::NoRegistryDialogText,
                                            key::NoRegistryDialogYes, key::NoRegistryDialogNo, true};
// Remove the product now.
constexpr TQuestion kConfirmRemoval{key::UnInstallDialogText, key::UnInstallDialogYes, key::UnInstallDialogNo, true};
// Applications hold files the installation replaces: close them and go on (text worded with
// their names; an unattended run follows /CLOSEAPPLICATIONS instead).
constexpr TQuestion kCloseApplications{key::FilesInUseText, key::FilesInUseYes, key::FilesInUseNo, false};
// Not closing them: check again (no: the installation is cancelled).
constexpr TQuestion kCheckFilesInUseAgain{key::FilesInUseRetryText, key::FilesInUseRetryYes, key::FilesInUseRetryNo,
                                          false};
// Cancel the running installation (the one question asked under an empty caption).
constexpr TQuestion kCancelInstall{key::CancelDialogText, key::CancelDialogYes, key::CancelDialogNo, false, ""};
}  // namespace question

class IPrompts {
 public:
  virtual ~IPrompts() = default;
  // True for yes.
  virtual bool Confirm(const TQuestion& q) = 0;
  // The same with its text already worded (placeholders of the moment filled in).
  virtual bool Confirm(const TQuestion& q, const std::string& text) = 0;
  // A notice with its final text (settings texts already looked up) and the caption of its one
  // button (empty: the settings' ErrorOK).
  virtual void Notice(const std::string& text, const std::string& button = std::string()) = 0;
};

// The dialogs of the wizard, owned by its window.
class TDialogPrompts final : public IPrompts {
 public:
  explicit TDialogPrompts(PageContext& ctx) : ctx_(ctx) {}
  bool Confirm(const TQuestion& q) override;
  bool Confirm(const TQuestion& q, const std::string& text) override;
  void Notice(const std::string& text, const std::string& button) override;

 private:
  PageContext& ctx_;
};

// No one at the screen: the answers above, every question and notice written to the log.
class TUnattendedPrompts final : public IPrompts {
 public:
  TUnattendedPrompts(std::function<std::string(const std::string&)> setting, TRunLog& log)
      : setting_(std::move(setting)), log_(log) {}
  bool Confirm(const TQuestion& q) override { return Confirm(q, setting_(q.textKey)); }
  bool Confirm(const TQuestion& q, const std::string& text) override;
  void Notice(const std::string& text, const std::string& button) override;

 private:
  std::function<std::string(const std::string&)> setting_;
  TRunLog& log_;
};
