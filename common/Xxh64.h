// XXH64, the 64-bit hash of the xxHash family (seed 0), over bytes in memory or fed in pieces.
// Portable, no system calls. It tells damaged bytes from the right ones at the pace of a memory
// copy, where SHA-256 runs at a tenth of it; it proves nothing against someone who can also
// rewrite the digest it is compared with, and is not used where that matters.
//
// Call sequence: Update any number of times, then Final (which leaves the state as it was, so
// more bytes may follow). The value does not depend on how the bytes are split over the calls.
#pragma once

#include <cstddef>
#include <cstdint>

class TXxh64 {
 public:
  TXxh64();
  void Update(const void* data, std::size_t size);
  std::uint64_t Final() const;

  // The hash of one buffer.
  static std::uint64_t Of(const void* data, std::size_t size);

 private:
  std::uint64_t lanes_[4];
  std::uint8_t buffer_[32];  // the part of a stripe not yet taken into the lanes
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes so far
};
