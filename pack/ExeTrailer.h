// The last 12 bytes of a generated executable: where its pack region starts and which kind of
// program it is (layout in pack/PackFormat.h).
#pragma once

#include <cstdint>
#include <string>

#include "common/Stream.h"

struct ExeTrailer {
  std::int64_t packStart = 0;
  std::uint32_t magic = 0;
};

// Reads the trailer at the end of the stream; false when the stream is shorter than a trailer.
bool ReadExeTrailer(TStream& file, ExeTrailer& trailer);
// Appends the trailer at the end of the stream.
void AppendExeTrailer(TStream& file, const ExeTrailer& trailer);
// True for the three magics of generated programs.
bool IsKnownMagic(std::uint32_t magic);
// A short description of what the magic makes the program do at start-up.
std::string DescribeMagic(std::uint32_t magic);
