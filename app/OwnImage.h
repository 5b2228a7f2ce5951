// The running program's own file, opened once at start and held until the process ends. Others may
// read it; nobody may write, rename or delete it meanwhile (on Windows the share mode grants neither
// write nor delete access). Everything the program reads from its own file (the trailer, the pack,
// the image that becomes UnInstall.exe, the bytes of the relaunch copy) goes through this one
// stream, so a file put in its place under the same name after start-up is never read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/RunMode.h"
#include "common/Stream.h"

class TOwnImage {
 public:
  // Opens the running executable; throws EFileError when it cannot be opened.
  static std::unique_ptr<TOwnImage> Open();

  const std::string& Path() const { return path_; }
  // The held stream, shared with the readers that need it (the pack of the own file); a reader
  // seeks before it reads.
  std::shared_ptr<TStream> Stream() const { return stream_; }
  // Size, trailer magic and pack start, read from the held stream.
  OwnFileFacts Facts() const { return ReadOwnFileFacts(path_, *stream_); }

 private:
  TOwnImage(std::string path, std::shared_ptr<TStream> stream) : path_(std::move(path)), stream_(std::move(stream)) {}

  std::string path_;
  std::shared_ptr<TStream> stream_;
};
