/*
 * Lists the files an installation would replace or a removal would take away, keeping only those
 * that exist now and are not folders, and then settles which applications hold them open. Settle
 * creates the watch over those files, reports its holders to the log and the prompts, and may
 * close them. RestartClosed uses the same watch and the closed flag that Settle left behind, so it
 * does something only after a Settle that closed applications. The texts come from the settings,
 * and built-in texts stand in when a setting is missing or empty.
 */
#include "wizard/FilesInUseCheck.h"

#include "common/PathParts.h"
#include "common/uAnsiLowerCase.h"
#include "engine/InstallList.h"
#include "engine/ProductSource.h"
#include "engine/UninstallRecord.h"
#include "settings/MessageTable.h"

namespace {

// An empty question text would count as yes without a window, and applications would be closed
// without asking: these built-in texts take the place of missing ones.
// "次のアプリケーションが、置き換えるか削除するファイルを使っています。%%%n%%%n%%%apps%%%n%%%nアプリケーションを閉じて続けますか？"
const char kInUseText[] =
    "\x8e\x9f\x82\xcc\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x82\xaa\x81\x41\x92"
    "\x75\x82\xab\x8a\xb7\x82\xa6\x82\xe9\x82\xa9\x8d\xed\x8f\x9c\x82\xb7\x82\xe9\x83\x74\x83\x40\x83\x43"
    "\x83\x8b\x82\xf0\x8e\x67\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42"
    "%%%n%%%n%%%apps%%%n%%%n"
    "\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x82\xf0\x95\xc2\x82\xb6\x82\xc4\x91"
    "\xb1\x82\xaf\x82\xdc\x82\xb7\x82\xa9\x81\x48";
// "もう一度確かめますか？［いいえ］を押すと取り消します。"
const char kRetryText[] =
    "\x82\xe0\x82\xa4\x88\xea\x93\x78\x8a\x6d\x82\xa9\x82\xdf\x82\xdc\x82\xb7\x82\xa9\x81\x48\x81\x6d\x82"
    "\xa2\x82\xa2\x82\xa6\x81\x6e\x82\xf0\x89\x9f\x82\xb7\x82\xc6\x8e\xe6\x82\xe8\x8f\xc1\x82\xb5\x82\xdc"
    "\x82\xb7\x81\x42";

// Both a missing table and an empty value give the built-in text.
std::string Setting(const TMessageTable* settings, const char* name, const char* builtIn) {
  const std::string value = settings ? settings->Value(name) : std::string();
  return value.empty() ? builtIn : value;
}

// The names are joined by "%%%n", the separator the settings' texts use. A holder with no
// application name appears as its process id in parentheses, for example "(1234)".
std::string HolderNames(const std::vector<TFileHolder>& holders) {
  std::string names;
  for (const TFileHolder& h : holders) {
    if (!names.empty()) names += "%%%n";
    names += h.application.empty() ? "(" + std::to_string(h.processId) + ")" : h.application;
  }
  return names;
}

}  // namespace

std::vector<std::string> FilesToReplace(IProductSource& source, const std::vector<std::string>& list,
                                        const std::string& productFolder) {
  std::vector<std::string> files;
  // A first installation replaces nothing: no look at the source at all.
  if (!Platform().FolderExists(productFolder)) return files;
  for (const std::string& text : list) {
    const TInstallListLine line = ParseInstallListLine(text);
    // Lines with no path, or with a path that leaves the folder, are skipped before the source is
    // asked about them.
    if (line.path.empty() || !StaysInsideFolder(line.path)) continue;
    // Each name the source expands the line's path to is checked under productFolder.
    for (const std::string& name : source.Expand(line.path, nullptr)) {
      const std::string target = productFolder + name;
      const std::uint32_t a = Platform().Attributes(target);
      // An Invalid attribute value means nothing is there, so only files present now are listed.
      if (a != attr::Invalid && !(a & attr::Directory)) files.push_back(target);
    }
  }
  return files;
}

std::vector<std::string> FilesToRemove(const std::vector<std::string>& record, const std::string& folder) {
  std::vector<std::string> files;
  for (const std::string& text : record) {
    const record::Line line = record::ParseRecordLine(text);
    // Only File lines with at least two fields count. A second field that ends with a backslash
    // names a folder and is skipped.
    if (line.kind != record::Kind::File || line.fields.size() < 2 || EndsWithBackslash(line.fields[1])) continue;
    // A third field of "1" marks the file as kept.
    if (line.fields.size() >= 3 && line.fields[2] == "1") continue;  // kept at removal
    if (!StaysInsideFolder(line.fields[1])) continue;
    const std::string target = folder + line.fields[1];
    const std::uint32_t a = Platform().Attributes(target);
    if (a != attr::Invalid && !(a & attr::Directory)) files.push_back(target);
  }
  return files;
}

bool TFilesInUseCheck::Settle(const std::vector<std::string>& files, IPrompts& prompts,
                              const TMessageTable* settings, bool silent, bool closeUnasked, TRunLog& log) {
  // With nothing to check, no watch is created, so a later RestartClosed does nothing.
  if (files.empty()) return true;
  watch_ = Platform().WatchFilesInUse(files);
  // When no watch can be made, the run goes on as if nothing were held.
  if (!watch_) {
    log.Line("files in use: the system cannot tell which applications hold them");
    return true;
  }
  // The loop repeats only when the user, having declined to close the applications, asks for
  // another check.
  for (;;) {
    const std::optional<std::vector<TFileHolder>> holders = watch_->Holders();
    // A missing answer and an empty list both count as nothing held.
    if (!holders || holders->empty()) return true;
    const std::string names = HolderNames(*holders);
    log.Line("files in use, held by: " + ReplaceAllNoCase(names, "%%%n", ", "));
    // An unattended run closes the applications only with closeUnasked. It never cancels.
    bool close = closeUnasked;
    if (!silent) {
      // "%%%apps" is replaced, ignoring case, by the holders' names, one per line.
      const std::string text = ReplaceAllNoCase(Setting(settings, key::FilesInUseText, kInUseText), "%%%apps", names);
      close = prompts.Confirm(question::kCloseApplications, text);
      if (!close) {
        if (prompts.Confirm(question::kCheckFilesInUseAgain, Setting(settings, key::FilesInUseRetryText, kRetryText))) {
          continue;
        }
        log.Line("cancelled: files in use");
        return false;
      }
    }
    // This is reached only when silent is set and closeUnasked is not.
    if (!close) {
      log.Line("applications not closed (/CLOSEAPPLICATIONS closes them): their files are replaced at the next start");
      return true;
    }
    // The flag is set before CloseHolders, so it stays set even when an application does not
    // close.
    closed_ = true;
    if (watch_->CloseHolders()) {
      log.Line("applications closed");
    } else {
      log.Line("an application did not close: its files are replaced at the next start");
    }
    return true;
  }
}

void TFilesInUseCheck::RestartClosed(TRunLog& log) {
  if (!watch_ || !closed_) return;
  watch_->RestartClosed();
  log.Line("closed applications started again");
  // Resetting the flag makes a second call do nothing.
  closed_ = false;
}
