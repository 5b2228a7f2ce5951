// The log of an installation or removal run: UTF-8 with a byte-order mark, one line per action,
// each with the local time. Every line goes to the file at once, so a run that is killed keeps
// what it did so far.
#pragma once

#include <memory>
#include <string>

#include "common/Stream.h"
#include "platform/Platform.h"

// An elevated run writes its log where a standard user may have put a link, so a log is always a
// file this run made new (FileMode::CreateNew, which never follows a link at the name).
class TRunLog {
 public:
  TRunLog() = default;
  // The log an administrator named (/LOG=): a new file, or one in place of a plain file of that
  // name. Refused, with the reason returned, when the name or a folder on the way to it is a link
  // or junction, or the name is a folder or a file that cannot be removed. The missing folders on
  // the way are made; the log's folder is then held open for the life of the log, and the way
  // checked again, so that no level above the name can be swapped for a link before the file is
  // made. Empty when the log is open.
  std::string OpenNamed(const std::string& path);
  // The default log: a new file in folder under a name no other run shares, DefaultLogPath's,
  // with the next attempt when a file has that name already. False when none could be made, and
  // lines are then dropped.
  bool OpenNew(const std::string& folder, const std::string& keyName, const TLocalTime& now, std::uint32_t processId);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  // One line; text is the program's Shift-JIS.
  void Line(const std::string& text);

 private:
  // Makes the file new and writes its byte-order mark; false when it cannot be made.
  bool Create(const std::string& path);

  std::unique_ptr<IHeldFolder> folder_;
  std::unique_ptr<TStream> file_;
  std::string path_;
};

// "YYYY-MM-DD hh:mm:ss.mmm", the time at the start of every line.
std::string LogTimeText(const TLocalTime& t);
// The UTF-8 form of a Shift-JIS text; bytes that are no code page 932 character become \xNN.
std::string LogText(const std::string& sjis);
// Where an unattended run logs without /LOG=: the temporary folder, a name of the product's key
// name (what a file name cannot hold made "_"), the date and time, and the process id, which no
// other process running at that second has; attempt 1 and on add "-<attempt>" for a file that
// has the name already (left by a process of the same id, or put there on purpose).
// "Sample_20261216_093000_4242.log", then "Sample_20261216_093000_4242-1.log".
std::string DefaultLogPath(const std::string& tempFolder, const std::string& keyName, const TLocalTime& now,
                           std::uint32_t processId, int attempt);
