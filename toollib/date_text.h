// Date texts: normalising loose date forms and writing them in four forms, weekday names,
// and removing a set of characters from a text.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class DateTextRoutines {
public:
    // DateStr normalised to yyyymmdd and written as ConvMode selects: 6 yymmdd, 7 cyymmdd,
    // 8 yyyymmdd, any other the era year then mmdd; MaskChar, when given, separates the parts.
    // ChangeDate(8, u"2000/01/23", u"/") is u"2000/01/23"; ChangeDate(0, u"1995/07/01", u"/")
    // is u" 7/07/01". Raises type mismatch (13) when a year cannot be read as a number.
    Text ChangeDate(const int32_t& ConvMode, const Text& DateStr, const Text& MaskChar = u"");
    // The weekday's one-kanji name ("日" for Sunday to "土"), or an empty text when DateStr is
    // not a date in the form yyyy/mm/dd, yyyy-mm-dd or yyyy/m/d. Never raises.
    Text GetWeek(const Text& DateStr);
    // TargetStr without any of the characters of EraseStr (a set of characters, not a
    // substring). Overflow (6) past 32,767 characters.
    Text EraseString(const Text& TargetStr, const Text& EraseStr);
};

} // namespace toollib
