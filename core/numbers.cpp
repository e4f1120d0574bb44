/*
 * Reads numbers from text and converts between number types under shared rounding and overflow
 * rules. ReadDecimal does the decimal parsing for both readers and reports how many characters it
 * used: LenientNumber ignores that count, while StrictNumber demands that it cover the whole
 * trimmed text. The conversions round first and check the range afterwards, raising RuntimeError
 * instead of wrapping.
 */
#include "core/numbers.h"

#include <cmath>
#include <limits>

#include "core/errors.h"

namespace core {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Reads [sign] digits [. digits] [E [sign] digits] from pos; returns the characters used.
size_t ReadDecimal(TextView t, size_t pos, double& value, bool allowExponent) {
    size_t i = pos;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    std::string digits;
    size_t mantissaDigits = 0;
    while (i < t.size() && IsDigit(t[i])) {
        digits.push_back(static_cast<char>(t[i++]));
        ++mantissaDigits;
    }
    if (i < t.size() && t[i] == u'.') {
        size_t j = i + 1;
        std::string frac;
        while (j < t.size() && IsDigit(t[j])) {
            frac.push_back(static_cast<char>(t[j++]));
        }
        // A point counts when a digit stands on either side, so "5." and ".5" are numbers but "."
        // alone is not.
        if (!frac.empty() || mantissaDigits > 0) {
            digits += "." + frac;
            mantissaDigits += frac.size();
            i = j;
        }
    }
    // No digits means nothing was used, not even a sign already passed; "-" returns 0.
    if (mantissaDigits == 0) {
        value = 0;
        return 0;
    }
    if (allowExponent && i < t.size() && (t[i] == u'E' || t[i] == u'e')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) {
            exp.push_back(static_cast<char>(t[j++]));
        }
        size_t expDigits = 0;
        while (j < t.size() && IsDigit(t[j])) {
            exp.push_back(static_cast<char>(t[j++]));
            ++expDigits;
        }
        // An exponent is taken only with at least one digit. "2E+" reads as 2 with one character
        // used, which StrictNumber then rejects.
        if (expDigits > 0) {
            digits += exp;
            i = j;
        }
    }
    value = std::strtod(digits.c_str(), nullptr);
    if (negative) {
        value = -value;
    }
    return i - pos;
}

} // namespace

double LenientNumber(TextView text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    double value = 0;
    // The count can be dropped because ReadDecimal sets value to 0 when it finds no number.
    ReadDecimal(text, i, value, true);
    return value;
}

double StrictNumber(TextView text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    const TextView t = text.substr(begin, end - begin);
    // "&H" without digits fails the size test, falls through to ReadDecimal and ends as a type
    // mismatch.
    if (t.size() > 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h')) {
        uint64_t v = 0;
        for (size_t i = 2; i < t.size(); ++i) {
            const char16_t c = t[i];
            int d;
            if (IsDigit(c)) {
                d = c - u'0';
            } else if (c >= u'A' && c <= u'F') {
                d = c - u'A' + 10;
            } else if (c >= u'a' && c <= u'f') {
                d = c - u'a' + 10;
            } else {
                throw RuntimeError(kTypeMismatch);
            }
            v = v * 16 + static_cast<uint64_t>(d);
            // Checked after every digit, so v is at most 32 bits wide before the next
            // multiplication and cannot wrap. The result is unsigned: "&HFFFF" gives 65535, not
            // -1.
            if (v > 0xFFFFFFFFull) {
                throw RuntimeError(kOverflow);
            }
        }
        return static_cast<double>(v);
    }
    double value = 0;
    const size_t used = ReadDecimal(t, 0, value, true);
    if (used == 0 || used != t.size()) {
        throw RuntimeError(kTypeMismatch);
    }
    return value;
}

double RoundHalfEven(double value) {
    // nearbyint follows the current floating-point rounding mode; halves go to even under the
    // default one.
    return std::nearbyint(value);
}

double RoundHalfAway(double value) {
    return std::round(value);
}

int64_t IntDiv(double dividend, double divisor) {
    const double a = RoundHalfEven(dividend);
    const double b = RoundHalfEven(divisor);
    // Tested after rounding, so a divisor of 0.5 also counts as zero. 7.5 by 2.5 becomes 8 by 2
    // and gives 4.
    if (b == 0) {
        throw RuntimeError(kDivisionByZero);
    }
    return static_cast<int64_t>(std::trunc(a / b));
}

int16_t CheckInt16(int64_t value) {
    if (value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max()) {
        throw RuntimeError(kOverflow);
    }
    return static_cast<int16_t>(value);
}

int32_t CheckInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        throw RuntimeError(kOverflow);
    }
    return static_cast<int32_t>(value);
}

int16_t ToInt16(double value) {
    const double r = RoundHalfEven(value);
    // Written as a negated range test so that NaN, which fails both comparisons, raises overflow
    // too. 32767.4 passes as 32767; 32767.5 rounds to 32768 and raises.
    if (!(r >= -32768.0 && r <= 32767.0)) {
        throw RuntimeError(kOverflow);
    }
    return static_cast<int16_t>(r);
}

int32_t ToInt32(double value) {
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        throw RuntimeError(kOverflow);
    }
    return static_cast<int32_t>(r);
}

void CheckTextLength(TextView text) {
    // Counts UTF-16 units, so a character held as a surrogate pair counts twice.
    if (text.size() > 32767) {
        throw RuntimeError(kOverflow);
    }
}

} // namespace core
