// Reading numbers from texts and the integer conventions every routine shares: halves round to
// the even neighbour, integer division rounds both operands first, 16- and 32-bit ranges raise
// overflow (6).
#pragma once

#include <cstdint>

#include "core/text.h"

namespace core {

// The number at the start of the text, leading blanks skipped; 0 when there is none.
// "1月" reads 1, "" reads 0, " -2.5x" reads -2.5.
double LenientNumber(TextView text);

// The whole text as a number (surrounding blanks allowed, "&H" hexadecimal accepted);
// anything else raises type mismatch (13).
double StrictNumber(TextView text);

// Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
double RoundHalfEven(double value);

// Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
double RoundHalfAway(double value);

// Both operands rounded to whole numbers (halves to even), the quotient truncated towards zero.
// A zero divisor raises division by zero (11).
int64_t IntDiv(double dividend, double divisor);

// A whole number that must fit 16 or 32 bits, else overflow (6).
int16_t CheckInt16(int64_t value);
int32_t CheckInt32(int64_t value);

// A fractional number converted to 16 or 32 bits: halves to even, overflow (6) out of range.
int16_t ToInt16(double value);
int32_t ToInt32(double value);

// The texts the library measures hold at most 32,767 characters; longer raises overflow (6).
void CheckTextLength(TextView text);

} // namespace core
