// Reads counted strings back to back from the input until the reader refuses. Every string taken
// must be the bytes right after its count, and a refusal must leave the stream at its end with
// an empty target: the reader may never take bytes from outside the stream.
#include <cstring>

#include "common/Stream.h"
#include "common/CountedString.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream(data, size);
  std::string text = "left over";
  std::int64_t at = 0;
  while (ReadCountedString(&stream, text)) {
    FUZZ_CHECK(at + 2 <= static_cast<std::int64_t>(size));
    const std::size_t count = data[at] | (data[at + 1] << 8);
    FUZZ_CHECK(text.size() == count);
    FUZZ_CHECK(stream.Position() == at + 2 + static_cast<std::int64_t>(count));
    FUZZ_CHECK(count == 0 || std::memcmp(text.data(), data + at + 2, count) == 0);
    at = stream.Position();
  }
  FUZZ_CHECK(text.empty());
  FUZZ_CHECK(stream.Position() == static_cast<std::int64_t>(size));
  return 0;
}
