// TInstall, the journal of files moved aside (engine/MoveJournal.h): settled and rewritten when a
// run starts, written as files are moved, cut back to the earlier runs' lines (or removed) when the
// run ends with nothing of its own left aside.
#include <vector>

#include "common/uAnsiLowerCase.h"
#include "engine/MoveJournal.h"
#include "engine/UndoGuards.h"
#include "engine/uInstallThread.h"
#include "platform/Platform.h"

bool TInstall::CreateJournal(const std::string& text) {
  const IHeldFolder* held = product_.Held();
  const std::uint32_t start = Platform().TickCount();
  std::string path;
  std::string words = "No free name for a journal";
  for (std::uint32_t attempt = 0; attempt < 256 && held; ++attempt) {
    path = targetRoot_ + movejournal::JournalName(start + attempt);
    // A name that is taken, by a link too, is passed over: a journal is only ever a new file.
    if (Platform().Attributes(path) != attr::Invalid) continue;
    try {
      std::unique_ptr<TStream> file = Platform().CreateFileInside(*held, path, FileShare::DenyWrite);
      if (!text.empty()) file->Write(text.data(), text.size());
      journal_ = std::move(file);
      journalPath_ = path;
      journalEarlier_ = static_cast<std::int64_t>(text.size());
      return true;
    } catch (const EStreamError& e) {
      if (Platform().Attributes(path) != attr::Invalid) continue;  // taken meanwhile
      words = e.SystemWords();
      break;
    }
  }
  Fail(TFailureKind::TargetUnwritable, path.empty() ? targetRoot_ + movejournal::kFileName : path, words);
  return false;
}

bool TInstall::JournalWrite(const std::string& line) {
  if (!journal_ && !CreateJournal(std::string())) return false;
  try {
    // This run's part opens with its own mark, after the lines of earlier runs it carries.
    std::string text = line;
    if (journal_->Size() == journalEarlier_) text = movejournal::RunLine() + text;
    journal_->Seek(journal_->Size());
    journal_->Write(text.data(), text.size());
    return true;
  } catch (const EStreamError& e) {
    Fail(TFailureKind::TargetUnwritable, journalPath_, e.SystemWords());
    return false;
  }
}

bool TInstall::JournalMove(const std::string& aside, const std::string& original) {
  return JournalWrite(movejournal::MoveLine({aside.substr(targetRoot_.size()), original.substr(targetRoot_.size())}));
}

void TInstall::DropJournal() {
  if (!journal_) return;
  if (journalEarlier_ > 0) {
    // Lines of earlier runs that are still unsettled stay; only this run's part goes, through the
    // handle the run has held since it made the file.
    try {
      journal_->SetSize(journalEarlier_);
    } catch (const EStreamError&) {
      // Left whole: this run's lines name files that are back, which the next run passes over.
    }
    journal_.reset();
    return;
  }
  journal_.reset();
  if (product_.Held()) Platform().RemoveEntryInside(*product_.Held(), journalPath_, false);
}

void TInstall::RecoverInterrupted() {
  const IHeldFolder* held = product_.Held();
  if (!held) return;
  movejournal::TJournal unsettled;
  std::vector<std::string> settledFiles;
  for (const FindEntry& entry : Platform().FindFiles(targetRoot_ + movejournal::kFilePattern)) {
    // A journal that is a link, or a folder, is none of ours: it is neither read nor removed. One
    // past the parser's bound is left whole, since a rewrite of what was read would lose the rest.
    if (IsDotEntry(entry.name) || (entry.attributes & (attr::ReparsePoint | attr::Directory)) ||
        !movejournal::IsJournalName(entry.name) || entry.size > static_cast<std::int64_t>(movejournal::kMaxBytes)) {
      continue;
    }
    const std::string path = targetRoot_ + entry.name;
    std::vector<std::uint8_t> bytes;
    try {
      bytes = ReadFileStart(path, movejournal::kMaxBytes);
    } catch (const EStreamError&) {
      continue;  // left for a later run
    }
    const movejournal::TJournal journal = movejournal::ParseJournal(std::string(bytes.begin(), bytes.end()));
    std::vector<movejournal::TRun> kept(journal.runs.size());
    // The last run first, and in each the last move first: a name freed by one move may have taken
    // a file moved before.
    for (std::size_t r = journal.runs.size(); r-- > 0;) {
      const movejournal::TRun& run = journal.runs[r];
      std::vector<bool> open(run.moves.size(), false);
      for (std::size_t m = run.moves.size(); m-- > 0;) {
        const movejournal::TMove& move = run.moves[m];
        // The same rules as any undo: inside the product folder, no link on the way. The aside
        // shares the original's folder (the parser holds to that).
        if (!undoguard::PlainRelativePath(move.original) || !product_.FirstLinkBelow(move.original).empty()) continue;
        const std::string aside = targetRoot_ + move.aside;
        const std::string original = targetRoot_ + move.original;
        if (Platform().Attributes(aside) == attr::Invalid) continue;  // put back or taken away already
        if (run.done) {
          // That installation was done: what is still aside is the old copy it was deleting.
          const RemoveOutcome removed = Platform().RemoveEntryInside(*held, aside, false);
          open[m] = removed != RemoveOutcome::Removed && removed != RemoveOutcome::Missing;
          continue;
        }
        // Not done: whatever holds the name now (the new file, perhaps half written) gives way to
        // the user's file.
        if (Platform().Attributes(original) != attr::Invalid) {
          const RemoveOutcome removed = Platform().RemoveEntryInside(*held, original, false);
          if (removed != RemoveOutcome::Removed && removed != RemoveOutcome::Missing) {
            open[m] = true;
            continue;
          }
        }
        if (Platform().RenameInside(*held, aside, original)) {
          Report("restored", original);
        } else {
          open[m] = true;
        }
      }
      kept[r].done = run.done;
      for (std::size_t m = 0; m < run.moves.size(); ++m) {
        if (open[m]) kept[r].moves.push_back(run.moves[m]);
      }
    }
    for (movejournal::TRun& run : kept) {
      if (!run.moves.empty()) unsettled.runs.push_back(std::move(run));
    }
    settledFiles.push_back(path);
  }
  // What could not be settled goes into this run's own new journal before anything else happens;
  // only then do the journals read go. Should the run end in between, the next one reads both, and
  // finds what is already back passed over.
  if (!unsettled.runs.empty() && !CreateJournal(movejournal::JournalText(unsettled))) return;
  for (const std::string& path : settledFiles) Platform().RemoveEntryInside(*held, path, false);
}
