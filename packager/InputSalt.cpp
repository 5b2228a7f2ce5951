/*
 * Decides whether a reproducible build is asked for, and derives a pack salt from the build's
 * inputs alone. The inputs are hashed with SHA-256 in a fixed order, with each length counted, and
 * the digest is stretched in counter mode.
 */
#include "packager/InputSalt.h"

#include <stdexcept>

#include "common/Sha256.h"
#include "pack/PackFormat.h"
#include "platform/Platform.h"

namespace {

void AddNumber(TSha256& hash, std::uint64_t value) {
  std::uint8_t bytes[8];
  // Little-endian: 258 becomes 02 01 00 00 00 00 00 00.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  hash.Update(bytes, sizeof bytes);
}

void AddText(TSha256& hash, const std::string& text) {
  AddNumber(hash, text.size());  // counted, so that names cannot run into each other
  hash.Update(text.data(), text.size());
}

}  // namespace

bool ReproducibleBuildAsked() {
  const std::optional<std::string> epoch = Platform().EnvironmentValue("SOURCE_DATE_EPOCH");
  if (!epoch) return false;
  // An empty value, one longer than 20 characters, or any non-digit fails the check and throws
  // below, instead of being taken as unset.
  bool digits = !epoch->empty() && epoch->size() <= 20;
  for (char c : *epoch) digits = digits && c >= '0' && c <= '9';
  if (!digits) {
    throw std::invalid_argument("SOURCE_DATE_EPOCH is \"" + *epoch +
                                "\", not a number of seconds: set it to one (such as the time of the release's "
                                "commit) or unset it");
  }
  return true;
}

std::vector<std::uint8_t> SaltFromInputs(const TSaltInputs& inputs) {
  TSha256 hash;
  AddText(hash, "InstallerKit pack salt 1");
  AddNumber(hash, inputs.program->size());
  hash.Update(inputs.program->data(), inputs.program->size());
  AddNumber(hash, inputs.magic);
  // Both options go into one number: compress alone gives 1, code alone 2, both 3.
  AddNumber(hash, (inputs.compress ? 1u : 0u) | (inputs.code ? 2u : 0u));
  AddNumber(hash, inputs.names->size());
  std::vector<std::uint8_t> buffer(1 << 16);
  for (std::size_t i = 0; i < inputs.names->size(); ++i) {
    AddText(hash, (*inputs.names)[i]);
    const std::unique_ptr<TStream> source = inputs.open(i);
    // The size is hashed before the bytes, so moving bytes from one entry to the next changes the
    // seed.
    AddNumber(hash, static_cast<std::uint64_t>(source->Size()));
    for (std::size_t got; (got = source->Read(buffer.data(), buffer.size())) > 0;) hash.Update(buffer.data(), got);
  }
  const TSha256::Digest seed = hash.Final();

  // The seed stretched in counter mode; a 255 is passed over, as the random salt draws again,
  // which leaves the other values equally likely.
  std::vector<std::uint8_t> salt;
  for (std::uint64_t counter = 0; salt.size() < packformat::kSaltSize; ++counter) {
    TSha256 block;
    block.Update(seed.data(), seed.size());
    AddNumber(block, counter);
    for (std::uint8_t b : block.Final()) {
      // Each block yields at most 32 bytes. With 256 bytes needed, at least eight counters run,
      // and more when any 255 is dropped.
      if (b != 255 && salt.size() < packformat::kSaltSize) salt.push_back(b);
    }
  }
  return salt;
}
