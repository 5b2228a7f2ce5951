// SHA-256 (FIPS 180-4) over bytes in memory or fed in pieces. Portable, no system calls: the
// package manifest names an installer by it, and a reproducible pack takes its salt from it.
//
// Call sequence: Update any number of times, then Final once; Final returns the 32-byte digest
// and leaves the object spent (a new one hashes the next input).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TSha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  TSha256();
  void Update(const void* data, std::size_t size);
  Digest Final();

  // The digest of one buffer.
  static Digest Of(const void* data, std::size_t size);

  // Whether the processor's SHA instructions are there (x86 with SHA extensions), and whether they
  // are used when they are (tests compare both ways; the result never differs).
  static bool ProcessorInstructionsAvailable();
  static bool UseProcessorInstructions;

 private:
  void Blocks(const std::uint8_t* data, std::size_t count);
  void Block(const std::uint8_t* block);
  std::uint32_t state_[8];
  std::uint8_t buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes so far
};

// The digest as 64 hexadecimal digits, upper case (as the package manifest writes it).
std::string HexDigest(const TSha256::Digest& digest);
