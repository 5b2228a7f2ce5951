// The log of an installation or removal run: UTF-8 with a byte-order mark, one line per action,
// each with the local time. Every line goes to the file at once, so a run that is killed keeps
// what it did so far.
#pragma once

#include <memory>
#include <string>

#include "common/Stream.h"
#include "platform/Platform.h"

class TRunLog {
 public:
  TRunLog() = default;
  // Creates (or replaces) the file; false when it cannot be created, and lines are then dropped.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // One line; text is the program's Shift-JIS.
  void Line(const std::string& text);

 private:
  std::unique_ptr<TStream> file_;
};

// "YYYY-MM-DD hh:mm:ss.mmm", the time at the start of every line.
std::string LogTimeText(const TLocalTime& t);
// The UTF-8 form of a Shift-JIS text; bytes that are no code page 932 character become \xNN.
std::string LogText(const std::string& sjis);
// Where an unattended run logs without /LOG=: the temporary folder, a name of the product's key
// name (what a file name cannot hold made "_") and the date.
std::string DefaultLogPath(const std::string& tempFolder, const std::string& keyName, const TLocalTime& now);
