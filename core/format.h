// Format templates: "@" places take a text from the right with spaces left over at the left,
// other template characters are copied, and a text longer than the template is never cut;
// "0" places write a number with at least that many digits.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace core {

// Lays text into a template of "@" places and literal characters. A text with more
// characters than places keeps its extra leading characters in front of the template.
// FormatPlaces(u"20000123", u"@@@@/@@/@@") is u"2000/01/23"; FormatPlaces(u"5", u"@@@") is u"  5".
Text FormatPlaces(TextView text, TextView templ);

// At least `digits` digits, zeros on the left, the minus sign in front: (-5, 3) gives u"-005".
Text FormatZeros(int64_t value, int digits);

// A currency value (the amount times 10,000) as plain decimal text: up to four decimals,
// trailing zeros dropped, a point only when a fraction remains, "0." before fractions of 1.
Text CurrencyText(int64_t scaled);

} // namespace core
