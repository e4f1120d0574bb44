/*
 * Converts dates to a running day number and back, so that adding days and finding weekdays become
 * integer arithmetic. AddDays goes through both conversions, Weekday through the first alone. The
 * conversions don't check their input; IsValidDate is the separate test for that.
 */
#include "core/civil_date.h"

#include "core/format.h"

namespace core {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(const Date& d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month);
}

// Howard Hinnant's days-from-civil algorithm.
int64_t DaysFromCivil(const Date& d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last.
    const int64_t y = static_cast<int64_t>(d.year) - (d.month <= 2 ? 1 : 0);
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (d.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (month <= 2 ? 1 : 0)), static_cast<int>(month),
                static_cast<int>(day)};
}

Date AddDays(const Date& d, int64_t n) {
    return CivilFromDays(DaysFromCivil(d) + n);
}

int Weekday(const Date& d) {
    const int64_t days = DaysFromCivil(d); // 1970-01-01 was a Thursday (5)
    // The remainder can be negative, hence the + 7: day -1 gives (-1 + 7 + 4) % 7 = 3, so 4, a
    // Wednesday.
    const int64_t w = ((days % 7) + 7 + 4) % 7;
    return static_cast<int>(w) + 1;
}

Text DateText(const Date& d, char16_t separator) {
    Text out = FormatZeros(d.year, 4);
    out += separator;
    out += FormatZeros(d.month, 2);
    out += separator;
    out += FormatZeros(d.day, 2);
    return out;
}

} // namespace core
