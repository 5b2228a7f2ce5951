// Finding the pack in a file (a built installer, signed or not, or a bare pack), opening it, and
// how much of it a command may expand.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "pack/ExeTrailer.h"
#include "pack/PeImage.h"
#include "pack/uFilePack.h"

namespace packtool {

// Where the pack of a file lies: after the program image when the file ends with a trailer of a
// generated program (before the certificate table of a signed one), else the whole file.
struct Region {
  bool hasTrailer = false;
  ExeTrailer trailer;
  pe::CertificateTable certificates;
  std::int64_t fileSize = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string problem;  // why the region cannot hold a pack
};

Region LocateRegion(const std::string& path);

// Opens the pack of a file, or reports why it does not open and returns null.
std::unique_ptr<TFilePack> OpenPack(const std::string& path, const Region& region, std::ostream& err);

// Why entry i is not expanded, decided from the directory alone: a payload size its stored bytes
// cannot reach, or one that takes the payloads read so far (spent) past what the whole pack can
// expand to. Empty when it is read; its size is then counted in spent.
std::string ExpansionRefusal(const TFilePack& pack, int i, std::uint64_t& spent);

}  // namespace packtool
