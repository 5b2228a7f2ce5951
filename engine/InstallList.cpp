#include "engine/InstallList.h"

#include <vector>

#include "common/uMisc.h"

std::int32_t ReadListNumber(const std::string& field) {
  std::size_t i = (!field.empty() && (field[0] == '+' || field[0] == '-')) ? 1 : 0;
  if (i == field.size()) return 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
  }
  // What is left is a plain decimal number; the general conversion checks its range.
  return StrToIntDef(field, 0);
}

TInstallListLine ParseInstallListLine(const std::string& line) {
  const std::vector<std::string> fields = SplitFields(",", line, false, false, 3);
  TInstallListLine parsed;
  parsed.disk = ReadListNumber(fields[0]);
  parsed.path = fields[1];
  parsed.keep = ReadListNumber(fields[2]);
  return parsed;
}
