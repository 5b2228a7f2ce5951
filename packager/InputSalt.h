// The salt of a reproducible pack. A pack's salt is random, so two builds of the same inputs
// differ in every scrambled byte; a vendor or reviewer who rebuilds a release to compare hashes
// sets SOURCE_DATE_EPOCH (the convention of reproducible builds), and the salt then comes from the
// inputs alone: the same program, settings and files give the same installer, byte for byte, and
// any change to them gives another salt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Stream.h"

// True when SOURCE_DATE_EPOCH is set in the environment (through the platform). Throws
// std::invalid_argument when it is set but is not a whole number of seconds, as the convention
// asks of tools: a typing mistake must not quietly give a random salt.
bool ReproducibleBuildAsked();

// What the pack is made of, in the order it is packed.
struct TSaltInputs {
  const std::vector<std::uint8_t>* program = nullptr;  // the bytes that start the installer
  std::uint32_t magic = 0;                             // the trailer's run mode
  bool compress = true;
  bool code = true;
  const std::vector<std::string>* names = nullptr;     // entry names
  std::function<std::unique_ptr<TStream>(std::size_t)> open;  // entry i's bytes
};

// 256 salt bytes, each 0..254 as a pack's salt must be, from SHA-256 of every input: the program,
// the run mode and options, and each entry's name, size and bytes (read once more for this).
std::vector<std::uint8_t> SaltFromInputs(const TSaltInputs& inputs);
