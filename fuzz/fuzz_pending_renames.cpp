// The system's list of operations for its next start, as read from the registry of a machine:
// whatever it holds, taking back one operation removes at most one whole pair, keeps everything
// before it and after it, and never grows the list.
#include <string>

#include "common/PendingRenames.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string list;
  for (std::size_t i = 0; i + 1 < size; i += 2) list += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  // The source asked for: the list's first text, so that matches happen.
  const std::u16string source = list.substr(0, list.find(u'\0'));
  bool removed = false;
  const std::u16string left = WithoutPendingOperation(list, source, removed);
  FUZZ_CHECK(left.size() <= list.size());
  if (!removed) {
    FUZZ_CHECK(left == list);
  } else {
    // A prefix and a suffix of the list, with the pair between them gone.
    std::size_t prefix = 0;
    while (prefix < left.size() && left[prefix] == list[prefix]) ++prefix;
    const std::size_t cut = list.size() - left.size();
    FUZZ_CHECK(cut > 0);
    FUZZ_CHECK(left.compare(prefix, std::u16string::npos, list, prefix + cut, std::u16string::npos) == 0);
  }
  return 0;
}
