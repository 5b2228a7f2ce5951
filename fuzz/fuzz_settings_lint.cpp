// The settings checker over arbitrary bytes: the encoding detector, then the settings walk (keys,
// package blocks, list lines, install-type lists, registry and shortcut entries, name matching)
// and the picture keys with no picture files. Input: the bytes of MessageData.dat.
// The detector's answer must hold when checked again; every finding must name a line of the file.
#include "fuzz/FuzzSupport.h"
#include "platform/host/HostPlatform.h"
#include "settings/TextEncoding.h"
#include "lint/LintChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HostPlatform platform;  // names outside ASCII compare through the platform
  SetPlatform(&platform);

  const TEncodingCheck check = CheckSettingsEncoding(data, size);
  FUZZ_CHECK(check.firstBadOffset <= size);
  if (check.encoding == TextEncoding::ShiftJis) {
    FUZZ_CHECK(check.firstBadOffset == size);
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] >= 0x80 && !(data[i] >= 0xA1 && data[i] <= 0xDF)) {
        FUZZ_CHECK(i + 1 < size && IsShiftJisPair(data[i], data[i + 1]));
        ++i;
      }
    }
  } else if (check.encoding == TextEncoding::Utf8) {
    FUZZ_CHECK(ScanUtf8(data, size).valid);
  } else {
    FUZZ_CHECK(check.firstBadOffset < size);
  }

  const TMessageTable table(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<TLintFinding> findings;
  TLintContext context(table, "MessageData.dat", findings);
  LintSettings(context);
  LintPictures(context, [](const std::string&) { return std::unique_ptr<TMemoryStream>(); });
  for (const TLintFinding& f : findings) {
    FUZZ_CHECK(f.line >= 0 && static_cast<std::size_t>(f.line) <= table.Lines().size());
    FUZZ_CHECK(!f.message.empty());
  }
  for (const TListBlock& block : context.blocks) {
    FUZZ_CHECK(block.headLine >= 1);
    for (const TListItem& item : block.items) FUZZ_CHECK(item.line > block.headLine);
  }
  return 0;
}
