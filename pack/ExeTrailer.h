// The 12 bytes at the end of a generated executable: where its pack region starts and which kind
// of program it is (layout in pack/PackFormat.h). A vendor may sign the executable afterwards; the
// signing tool appends zero padding and a certificate table after the trailer, which is then
// found just before that table.
#pragma once

#include <cstdint>
#include <string>

#include "common/Stream.h"

struct ExeTrailer {
  std::int64_t packStart = 0;
  std::uint32_t magic = 0;
  std::int64_t offset = 0;       // where the 12 bytes lie, which is where the pack region ends
  bool beforeSignature = false;  // found before a certificate table at the end of the file

  // Where the trailer ends: the file's size, or in a signed file where the padding begins.
  std::int64_t End() const;
};

// Reads the trailer; false when the stream is shorter than a trailer. The last 12 bytes are the
// trailer when they carry a known magic (unsigned files, exactly as ever). Otherwise, when the
// program's security directory names a certificate table that ends at the end of the file, the
// 12 bytes before the table and its zero padding (0 to 7 bytes) are the trailer if they carry a
// known magic. Else the last 12 bytes are returned as they are (a bare program, signed or not).
bool ReadExeTrailer(TStream& file, ExeTrailer& trailer);
// Appends the trailer at the end of the stream.
void AppendExeTrailer(TStream& file, const ExeTrailer& trailer);
// True for the three magics of generated programs.
bool IsKnownMagic(std::uint32_t magic);
// A short description of what the magic makes the program do at start-up.
std::string DescribeMagic(std::uint32_t magic);
