/*
 * Compresses or expands one whole file into another. Only an invalid compressed stream is reported
 * here; other file errors are thrown to RunPacktool, which turns them into exit code 1.
 */
#include <cstdint>
#include <ostream>
#include <vector>

#include "pack/uCompress.h"
#include "platform/Platform.h"
#include "tools/packtool/Commands.h"
#include "tools/packtool/Terminal.h"

namespace packtool {

namespace {

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  auto out = Platform().OpenFile(path, FileMode::Create, FileShare::DenyWrite);
  // An empty result still creates the output file, just with no bytes written.
  if (size) out->Write(data, size);
}

}  // namespace

int TransformCommand(const std::string& in, const std::string& outPath, bool expand, std::ostream& err) {
  const std::vector<std::uint8_t> input = ReadWholeFile(in);
  std::vector<std::uint8_t> output;
  if (!expand) {
    output = CompressBytes(input.data(), input.size());
  } else if (!ExpandBytes(input.data(), input.size(), output)) {
    err << "packtool: " << ShownPath(in) << ": not a valid compressed stream\n";
    return 1;
  }
  WriteWholeFile(outPath, output.data(), output.size());
  return 0;
}

}  // namespace packtool
