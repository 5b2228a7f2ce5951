// Product versions as dotted numbers ("1", "1.10", "2.0.3.15"): read and compared number by number,
// missing parts counting as 0, so that 1.10 is newer than 1.9 and 1.0 is the same as 1.0.0.0.
// Anything else (a letter, a blank, an empty part, more than four parts, a part of more than
// ten digits or past 4,294,967,295) is not a version; a comparison with it is Unknown, and the installer then does
// what it does without versions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

using TVersion = std::array<std::uint32_t, 4>;

// The version the text spells, or none. Reads at most a few dozen characters: a longer text is
// not a version.
std::optional<TVersion> ParseVersion(const std::string& text);

enum class TVersionOrder { Older, Same, Newer, Unknown };

// How `installed` stands to `offered`: Older when the installed release is older than the one
// offered (an upgrade), Same (a repair), Newer (a downgrade), Unknown when either is not a version.
TVersionOrder CompareVersions(const std::string& installed, const std::string& offered);
