// The scramblers hide payloads, the hash index and names from casual viewing; they are not
// encryption and protect nothing. BlockChecksum is the damage checksum of every pack entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Transforms the first size bytes of data in place, in groups of 8 bytes (the last size mod 8
// bytes never change). direction false scrambles, true unscrambles. The size is part of the key.
void ScrambleBlock(std::uint8_t* data, std::uint32_t size, bool direction, std::uint32_t key);

// ScrambleBlock over consecutive parts of the data, for data that is not in memory at once: the
// same bytes as one call on the whole. Every part but the last holds whole 8-byte groups.
class TScrambler {
 public:
  TScrambler(std::uint32_t size, bool direction, std::uint32_t key);
  void Apply(std::uint8_t* data, std::size_t n);

 private:
  std::uint32_t k0_, k1_, c0_, c1_;
  std::uint32_t groupsLeft_;
  bool direction_;
};

// Returns the name with every byte mixed with a position key; its own inverse, so direction makes
// no difference (writers pass false, readers true).
std::string ScrambleName(const std::string& name, bool direction, std::uint32_t key);

// Sums of four 16-bit lanes over whole 8-byte groups; 0 for fewer than 8 bytes.
std::uint32_t BlockChecksum(const std::uint8_t* data, std::uint32_t size);

// BlockChecksum over consecutive parts of the data, as TScrambler takes them (every part but the
// last holds whole 8-byte groups).
class TChecksum {
 public:
  void Add(const std::uint8_t* data, std::size_t n);
  std::uint32_t Value() const;

 private:
  std::uint16_t sum_[4] = {};
  std::uint32_t groups_ = 0;
};

// HeaderKey of a version 3.0 pack from its 256-byte salt.
std::uint32_t HeaderKeyOf(const std::uint8_t* salt);
