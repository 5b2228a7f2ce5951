// A literal, unoptimised transcription of the byte-pair compressor, step by step as the algorithm
// is written down. The production compressor must produce the same bytes on every input; the
// differential test, the differential fuzz target and the benchmark use this.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> ReferenceCompress(const std::vector<std::uint8_t>& input);

// How many blocks of the last ReferenceCompress call stopped because the pair hash was full.
int ReferenceTableFullBlocks();
