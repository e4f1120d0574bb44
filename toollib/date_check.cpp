/*
 * Classifies a typed date by expanding it to eight digits and comparing it, as a number, with
 * today's date. Separators go first, then the length decides how the century is supplied, and only
 * then are year, month and day checked.
 */
#include "toollib/date_check.h"

#include <cmath>

#include "core/numbers.h"
#include "platform/clock.h"
#include "toollib/kespar_cmd.h"

namespace toollib {
namespace {

int32_t ReadWhole(const Text& s) {
    return core::ToInt32(core::StrictNumber(s));
}

// The year, month and day fields are read leniently: the whole text already read as a
// number, so they hold nothing that should stop the check.
double ReadField(core::TextView field) {
    return core::RoundHalfEven(core::LenientNumber(field));
}

double MonthLength(double year, double month) {
    if (month == 2) {
        return std::fmod(year, 4) == 0 ? 29 : 28;
    }
    if (month == 4 || month == 6 || month == 9 || month == 11) {
        return 30;
    }
    return 31;
}

} // namespace

int16_t DateCheckRoutines::CheckDate(const Text& CheckData) {
    Text s = SelfOf(this).EraseString(CheckData, u"-/･");
    int32_t a = ReadWhole(s);
    const core::Date today = platform::CurrentClock().Today();
    // In yyyymmdd form numeric order is date order: 5 March 2024 is 20240305.
    const int32_t b = today.year * 10000 + today.month * 100 + today.day;
    // Tested before the century is added, or "000000" would become 20000000 and no longer read as
    // zero.
    if (a == 0) {
        return -3;
    }
    switch (s.size()) {
    case 6:
        // Years 00 to 50 fall in the 2000s, 51 to 99 in the 1900s: "510101" becomes 19510101.
        s = (ReadWhole(s.substr(0, 2)) <= 50 ? u"20" : u"19") + s;
        a = ReadWhole(s);
        break;
    case 7:
        // The leading century digit is replaced, not kept: "1240305" becomes "20240305".
        s = (s[0] == u'1' ? u"20" : u"19") + s.substr(1);
        a = ReadWhole(s);
        break;
    case 8:
        break;
    default:
        return -2;
    }
    if (a == b) {
        return 1;
    }
    const core::TextView v(s);
    const double year = ReadField(v.substr(0, 4));
    const double month = ReadField(v.substr(4, 2));
    const double day = ReadField(v.substr(6, 2));
    if (!(month >= 1 && month <= 12) || day <= 0 || day > MonthLength(year, month)) {
        return -1;
    }
    return a < b ? 2 : 0;
}

} // namespace toollib
