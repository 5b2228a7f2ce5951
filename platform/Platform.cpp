#include "platform/Platform.h"

#include <algorithm>

namespace {
IPlatform* current = nullptr;
}

IPlatform& Platform() {
  // Calling this before SetPlatform throws instead of dereferencing null.
  if (!current) throw std::logic_error("no platform installed");
  return *current;
}

IPlatform* SetPlatform(IPlatform* p) {
  IPlatform* old = current;
  current = p;
  return old;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  auto stream = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  TMemoryStream bytes;
  bytes.CopyFrom(*stream);
  return std::move(bytes.Bytes());
}

std::vector<std::uint8_t> ReadFileStart(const std::string& path, std::size_t limit) {
  auto stream = Platform().OpenFile(path, FileMode::OpenRead, FileShare::DenyWrite);
  const std::int64_t size = stream->Size();
  // The buffer is capped at limit, and a non-positive size gives an empty buffer; for example, a
  // size of 10000 with a limit of 4096 allocates 4096 bytes.
  std::vector<std::uint8_t> bytes(size <= 0 ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), limit)));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t n = stream->Read(bytes.data() + got, bytes.size() - got);
    // A zero read ends the loop early, and the resize keeps only the bytes actually read.
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

namespace {
constexpr std::uint32_t kFailCriticalErrors = 0x0001;  // SEM_FAILCRITICALERRORS
}

// Saves the previous error mode on construction so that the destructor can restore it.
TCriticalErrorsOff::TCriticalErrorsOff() : previous_(Platform().SetErrorMode(kFailCriticalErrors)) {}

TCriticalErrorsOff::~TCriticalErrorsOff() { Platform().SetErrorMode(previous_); }
