// Fetching a file of the product's Data\ tree: from the pack of the running program when it has
// one (the disk is then never consulted), otherwise from the folder of the running executable.
#pragma once

#include <memory>
#include <string>

#include "common/Stream.h"

class TFilePack;

class TDataFiles {
 public:
  // pack: the running program's pack, or null (not owned). folder: the executable's folder with
  // its trailing backslash.
  TDataFiles(TFilePack* pack, std::string folder) : pack_(pack), folder_(std::move(folder)) {}

  // name is relative to the folder that holds Data\ ("Data\Share\MessageData.dat"). A new stream
  // at position 0, or null when there is no such file or pack entry (a damaged entry included).
  // A file on disk that exists but cannot be read throws EFileError.
  std::unique_ptr<TMemoryStream> Load(const std::string& name) const;

  // The running program's pack the files come from, or null when they come from disk.
  TFilePack* Pack() const { return pack_; }
  // The folder that holds Data\ on disk, with its trailing backslash.
  const std::string& Folder() const { return folder_; }

 private:
  TFilePack* pack_;
  std::string folder_;
};
