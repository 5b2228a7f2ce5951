// Generated inputs of the kinds the pack holds (settings text, pictures, program files) and
// noise, shared by the tests, the benchmarks and the fuzz seeds. Deterministic for a seed.
#pragma once

#include <cstdint>
#include <vector>

namespace testdata {

// Settings-like lines of ASCII words and Shift-JIS double-byte characters.
std::vector<std::uint8_t> Text(std::size_t size, std::uint32_t seed);
// A 24-bit BMP file with smooth gradients and some noise.
std::vector<std::uint8_t> Picture(int width, int height, std::uint32_t seed);
// Program-like bytes: small integers, zeros, recurring opcodes and addresses.
std::vector<std::uint8_t> Binary(std::size_t size, std::uint32_t seed);
// Uniform bytes drawn from `values` distinct values.
std::vector<std::uint8_t> Noise(std::size_t size, int values, std::uint32_t seed);
// One block of noise with a few recurring pairs that fills the compressor's pair hash.
std::vector<std::uint8_t> TableFillingNoise();

}  // namespace testdata
