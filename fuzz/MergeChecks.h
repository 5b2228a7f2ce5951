// What MergeEarlierRecord must give for any two records, checked by the fuzz targets that merge:
// every new line still there and in its order (a file line may only have become kept), no line
// more than both records hold, the first new line first, every other line one the filter lets
// through, and nothing left to add by a second merge.
#pragma once

#include <string>
#include <vector>

#include "engine/UninstallRecord.h"
#include "fuzz/FuzzSupport.h"

inline void CheckMerge(const std::vector<std::string>& newLines, const std::vector<std::string>& earlier,
                       const std::vector<std::string>& merged, const record::CarryFilter& mayCarry) {
  FUZZ_CHECK(merged.size() >= newLines.size() && merged.size() <= newLines.size() + earlier.size());
  std::size_t at = 0;
  std::size_t fromNew = 0;  // merged lines matched to new lines
  for (const std::string& line : newLines) {
    const record::Line parsed = record::ParseRecordLine(line);
    const std::string kept =
        parsed.kind == record::Kind::File && parsed.fields.size() >= 2 ? record::FileLine(parsed.fields[1], 1) : line;
    while (at < merged.size() && merged[at] != line && merged[at] != kept) {
      // A line between new ones was carried, and so let through.
      const record::Line carried = record::ParseRecordLine(merged[at]);
      FUZZ_CHECK(mayCarry(carried));
      ++at;
    }
    FUZZ_CHECK(at < merged.size());
    ++at;
    ++fromNew;
  }
  for (; at < merged.size(); ++at) FUZZ_CHECK(mayCarry(record::ParseRecordLine(merged[at])));
  FUZZ_CHECK(fromNew == newLines.size());
  if (!newLines.empty() && !merged.empty()) {
    const record::Line first = record::ParseRecordLine(newLines[0]);
    if (first.kind != record::Kind::File) FUZZ_CHECK(merged[0] == newLines[0]);
  }
  FUZZ_CHECK(record::MergeEarlierRecord(merged, earlier, mayCarry) == merged);
}
