// Civil dates in the proleptic Gregorian calendar: whole-day arithmetic and weekdays.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace core {

struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;
    friend bool operator==(const Date&, const Date&) = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(const Date& d);

// Days since 1970-01-01 and back.
int64_t DaysFromCivil(const Date& d);
Date CivilFromDays(int64_t days);

// d + n days, with month and year roll-over.
Date AddDays(const Date& d, int64_t n);

// 1 Sunday ... 7 Saturday.
int Weekday(const Date& d);

// "yyyy/mm/dd", the form the windows show.
Text DateText(const Date& d, char16_t separator = u'/');

} // namespace core
