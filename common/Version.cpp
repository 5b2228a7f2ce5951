/*
 * Reads dotted version text into four 32-bit numbers, with unused trailing parts left 0, and
 * orders two texts by comparing those arrays element by element.
 */
#include "common/Version.h"

namespace {
// Four parts of ten digits at most and three dots.
constexpr std::size_t kLongestPart = 10;
constexpr std::size_t kLongestVersion = 4 * kLongestPart + 3;
}  // namespace

std::optional<TVersion> ParseVersion(const std::string& text) {
  if (text.empty() || text.size() > kLongestVersion) return std::nullopt;
  TVersion version{};
  std::size_t part = 0;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (const char c : text) {
    if (c == '.') {
      // An empty part (a leading, doubled or trailing dot) or a fourth dot makes the text no
      // version.
      if (digits == 0 || part == version.size() - 1) return std::nullopt;
      version[part++] = static_cast<std::uint32_t>(value);
      value = 0;
      digits = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu || ++digits > kLongestPart) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  version[part] = static_cast<std::uint32_t>(value);
  return version;
}

TVersionOrder CompareVersions(const std::string& installed, const std::string& offered) {
  const std::optional<TVersion> a = ParseVersion(installed);
  const std::optional<TVersion> b = ParseVersion(offered);
  if (!a || !b) return TVersionOrder::Unknown;
  // std::array compares lexicographically: "1.9" gives {1,9,0,0} and "1.10" gives {1,10,0,0}, so
  // 1.9 installed against 1.10 offered is Older.
  if (*a < *b) return TVersionOrder::Older;
  if (*b < *a) return TVersionOrder::Newer;
  return TVersionOrder::Same;
}
