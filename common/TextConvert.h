// The conversions of setting text: integers as the platform reads them, the trim of blanks and
// control characters, and hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

// The platform's integer conversion of a whole text: optional leading blanks, a sign, then decimal
// digits or a hexadecimal number after "$" or "0x"; nothing may follow. fallback when the text is
// not such a number or lies outside the type's range.
std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback);
std::int64_t StrToInt64Def(const std::string& text, std::int64_t fallback);

// The text without the blanks and control characters (bytes up to 0x20) at either end. No trail
// byte of a double-byte character lies in that range, so no character is cut.
std::string TrimControls(const std::string& s);

// The value in upper-case hexadecimal digits without leading zeros ("0" for zero), as printf's
// "%X" writes it; for the free names the program tries in turn.
std::string HexText(std::uint32_t value);
