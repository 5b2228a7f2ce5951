#include "platform/Platform.h"

namespace {
IPlatform* current = nullptr;
}

IPlatform& Platform() {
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

namespace {
constexpr std::uint32_t kFailCriticalErrors = 0x0001;  // SEM_FAILCRITICALERRORS
}

TCriticalErrorsOff::TCriticalErrorsOff() : previous_(Platform().SetErrorMode(kFailCriticalErrors)) {}

TCriticalErrorsOff::~TCriticalErrorsOff() { Platform().SetErrorMode(previous_); }
