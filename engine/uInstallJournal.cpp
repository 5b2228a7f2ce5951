// TInstall, the journal of files moved aside (engine/MoveJournal.h): written as files are moved,
// closed when the run ends with nothing left aside, and read back by the next run on the folder
// when a run ended without its own end.
#include "common/uAnsiLowerCase.h"
#include "engine/MoveJournal.h"
#include "engine/UndoGuards.h"
#include "engine/uInstallThread.h"
#include "platform/Platform.h"

bool TInstall::JournalWrite(const std::string& line) {
  const std::string path = targetRoot_ + movejournal::kFileName;
  try {
    if (!journal_) {
      // One left by an earlier run that could not settle it keeps its lines: this run adds its own.
      const bool earlier = Platform().FileExists(path);
      journal_ = Platform().OpenFile(path, earlier ? FileMode::OpenReadWrite : FileMode::CreateNew, FileShare::DenyWrite);
    }
    journal_->Seek(journal_->Size());
    journal_->Write(line.data(), line.size());
    return true;
  } catch (const EStreamError& e) {
    Fail(TFailureKind::TargetUnwritable, path, e.SystemWords());
    return false;
  }
}

bool TInstall::JournalMove(const std::string& aside, const std::string& original) {
  return JournalWrite(movejournal::MoveLine({aside.substr(targetRoot_.size()), original.substr(targetRoot_.size())}));
}

void TInstall::DropJournal() {
  if (!journal_) return;
  journal_.reset();
  Platform().RemoveFile(targetRoot_ + movejournal::kFileName);
}

void TInstall::RecoverInterrupted() {
  const std::string path = targetRoot_ + movejournal::kFileName;
  // A journal that is a link is none of ours: it is neither read nor removed.
  if (!Platform().FileExists(path) || !NoLinkBelow(targetRoot_, movejournal::kFileName)) return;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadFileStart(path, movejournal::kMaxBytes);
  } catch (const EStreamError&) {
    return;  // left for a later run
  }
  const std::string text(bytes.begin(), bytes.end());
  const movejournal::TJournal journal = movejournal::ParseJournal(text);
  bool settled = true;
  // The last move first: a name freed by one move may have taken a file moved before.
  for (auto it = journal.moves.rbegin(); it != journal.moves.rend(); ++it) {
    // The same rules as any undo: inside the product folder, no link on the way. The aside shares
    // the original's folder (the parser holds to that), and a link under its name is renamed or
    // removed itself, never followed.
    if (!undoguard::ProductPathAllowed(targetRoot_, it->original)) continue;
    const std::string aside = targetRoot_ + it->aside;
    const std::string original = targetRoot_ + it->original;
    if (!Platform().FileExists(aside)) continue;  // put back or taken away already
    if (journal.done) {
      // The installation was done: what is still aside is the old copy it was deleting.
      if (!Platform().RemoveFile(aside)) settled = false;
      continue;
    }
    // Not done: whatever holds the name now (the new file, perhaps half written) gives way to the
    // user's file.
    if (Platform().Attributes(original) != attr::Invalid && !Platform().RemoveFile(original)) {
      settled = false;
      continue;
    }
    if (Platform().RenameFile(aside, original)) {
      Report("restored", original);
    } else {
      settled = false;
    }
  }
  if (settled) Platform().RemoveFile(path);
}
