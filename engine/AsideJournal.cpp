#include "engine/AsideJournal.h"

#include <vector>

#include "common/uAnsiLowerCase.h"
#include "engine/MoveJournal.h"
#include "engine/UndoGuards.h"
#include "platform/Platform.h"

void TAsideJournal::Reset() {
  file_.reset();  // closed, not deleted: what it names is still aside
  path_.clear();
  earlier_ = 0;
}

bool TAsideJournal::Create(const std::string& text) {
  const IHeldFolder* held = run_.product.Held();
  const std::uint32_t start = Platform().TickCount();
  std::string path;
  std::string words = "No free name for a journal";
  for (std::uint32_t attempt = 0; attempt < 256 && held; ++attempt) {
    path = run_.targetRoot + movejournal::JournalName(start + attempt);
    // A name that is taken, by a link too, is passed over: a journal is only ever a new file.
    if (Platform().Attributes(path) != attr::Invalid) continue;
    try {
      std::unique_ptr<TStream> file = Platform().CreateFileInside(*held, path, FileShare::DenyWrite);
      if (!text.empty()) file->Write(text.data(), text.size());
      file_ = std::move(file);
      path_ = path;
      earlier_ = static_cast<std::int64_t>(text.size());
      return true;
    } catch (const EStreamError& e) {
      if (Platform().Attributes(path) != attr::Invalid) continue;  // taken meanwhile
      words = e.SystemWords();
      break;
    }
  }
  run_.Fail(TFailureKind::TargetUnwritable, path.empty() ? run_.targetRoot + movejournal::kFileName : path, words);
  return false;
}

bool TAsideJournal::Write(const std::string& line) {
  if (!file_ && !Create(std::string())) return false;
  try {
    // This run's part opens with its own mark, after the lines of earlier runs it carries.
    std::string text = line;
    if (file_->Size() == earlier_) text = movejournal::RunLine() + text;
    file_->Seek(file_->Size());
    file_->Write(text.data(), text.size());
    return true;
  } catch (const EStreamError& e) {
    run_.Fail(TFailureKind::TargetUnwritable, path_, e.SystemWords());
    return false;
  }
}

bool TAsideJournal::Move(const std::string& aside, const std::string& original) {
  const std::size_t root = run_.targetRoot.size();
  return Write(movejournal::MoveLine({aside.substr(root), original.substr(root)}));
}

void TAsideJournal::Drop() {
  if (!file_) return;
  if (earlier_ > 0) {
    // Lines of earlier runs that are still unsettled stay; only this run's part goes, through the
    // handle the run has held since it made the file.
    try {
      file_->SetSize(earlier_);
    } catch (const EStreamError&) {
      // Left whole: this run's lines name files that are back, which the next run passes over.
    }
    file_.reset();
    return;
  }
  file_.reset();
  if (run_.product.Held()) Platform().RemoveEntryInside(*run_.product.Held(), path_, false);
}

void TAsideJournal::Recover() {
  const IHeldFolder* held = run_.product.Held();
  if (!held) return;
  const std::string& root = run_.targetRoot;
  movejournal::TJournal unsettled;
  std::vector<std::string> settledFiles;
  for (const FindEntry& entry : Platform().FindFiles(root + movejournal::kFilePattern)) {
    // A journal that is a link, or a folder, is none of ours: it is neither read nor removed. One
    // past the parser's bound is left whole, since a rewrite of what was read would lose the rest.
    if (IsDotEntry(entry.name) || (entry.attributes & (attr::ReparsePoint | attr::Directory)) ||
        !movejournal::IsJournalName(entry.name) || entry.size > static_cast<std::int64_t>(movejournal::kMaxBytes)) {
      continue;
    }
    const std::string path = root + entry.name;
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
      const movejournal::TRun& earlierRun = journal.runs[r];
      std::vector<bool> open(earlierRun.moves.size(), false);
      for (std::size_t m = earlierRun.moves.size(); m-- > 0;) {
        const movejournal::TMove& move = earlierRun.moves[m];
        // The same rules as any undo: inside the product folder, no link on the way. The aside
        // shares the original's folder (the parser holds to that).
        if (!undoguard::PlainRelativePath(move.original) || !run_.product.FirstLinkBelow(move.original).empty()) {
          continue;
        }
        const std::string aside = root + move.aside;
        const std::string original = root + move.original;
        if (Platform().Attributes(aside) == attr::Invalid) continue;  // put back or taken away already
        if (earlierRun.done) {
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
          run_.Report("restored", original);
        } else {
          open[m] = true;
        }
      }
      kept[r].done = earlierRun.done;
      for (std::size_t m = 0; m < earlierRun.moves.size(); ++m) {
        if (open[m]) kept[r].moves.push_back(earlierRun.moves[m]);
      }
    }
    for (movejournal::TRun& keptRun : kept) {
      if (!keptRun.moves.empty()) unsettled.runs.push_back(std::move(keptRun));
    }
    settledFiles.push_back(path);
  }
  // What could not be settled goes into this run's own new journal before anything else happens;
  // only then do the journals read go. Should the run end in between, the next one reads both, and
  // finds what is already back passed over.
  if (!unsettled.runs.empty() && !Create(movejournal::JournalText(unsettled))) return;
  for (const std::string& path : settledFiles) Platform().RemoveEntryInside(*held, path, false);
}
