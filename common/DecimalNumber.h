// Decimal numbers as the nearest double, rounding half to even, as a correctly rounding strtod
// does: the C library's own conversion would bring its whole floating-point reader (hexadecimal
// forms, infinities, NaN payloads, locale) into the programs, for one kind of registry value.
#pragma once

#include <string>

// text: digits, an optional "." with more digits (at least one digit in all), an optional "e" or
// "E" with an optional sign and digits; no sign, no blanks. False for anything else, and for a
// number too large for a double. A number too small for the smallest double is 0.
bool DecimalToDouble(const std::string& text, double& value);
