// Where an installation reads the product from: one source with two bodies. The medium is the
// folder SrcDirectory names beside the started file (files found through the platform, on one or
// more disks); the pack is the product region of a single-file release, read from the started
// file through its catalogue. The engine's list expansion, progress, checks, rollback and record
// do not know which one they read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Stream.h"

class TProductRegion;

// One product file opened for reading.
struct TSourceFile {
  std::unique_ptr<TStream> stream;  // its bytes, from position 0, Size() the file's size
  std::uint64_t lastWrite = 0;      // 100 ns since 1601, UTC; 0 when unknown
};

class IProductSource {
 public:
  virtual ~IProductSource() = default;
  // How failures and logs name a file: the full path on the medium, or the name inside the
  // started file ("<started file>\<name>" for the pack).
  virtual std::string FullName(const std::string& name) const = 0;
  // The files a list line's path names, relative to the source root, as ExpandInstallPath
  // (engine/InstallList.h) gives them for the medium: a folder ("...\") every file below it in
  // the source's order, a pattern every match, a plain name itself whether or not it is there.
  // Names the installer cannot hold go to unheld.
  virtual std::vector<std::string> Expand(const std::string& path, std::vector<std::string>* unheld) = 0;
  // Whether the source is made of disks that may have to be asked for (the medium); a single
  // file holds every disk, so the disk prompt and the medium check never appear for it.
  virtual bool HasDisks() const = 0;
  // For a source with disks: whether the files of a list line's path are there now.
  virtual bool Present(const std::string& path) = 0;
  // The file, or a null stream when it is not there. File errors are thrown (EFileError, or
  // EProductDamaged from the reads of a damaged pack).
  virtual TSourceFile Open(const std::string& name) = 0;
};

// The medium: files below root (ending with "\"), through the platform.
std::unique_ptr<IProductSource> MakeMediumSource(const std::string& root);
// The pack of a single-file release; startedFile names the file it is in (for FullName only).
std::unique_ptr<IProductSource> MakePackSource(std::shared_ptr<TProductRegion> region, const std::string& startedFile);
