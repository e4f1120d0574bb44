/*
 * Builds texts by template and by digit count. CurrencyText relies on FormatZeros for both its
 * whole and its fractional part, and each number routine works on an unsigned magnitude and puts
 * the minus sign on last.
 */
#include "core/format.h"

#include <cstdlib>

namespace core {

Text FormatPlaces(TextView text, TextView templ) {
    size_t places = 0;
    for (char16_t c : templ) {
        if (c == u'@') {
            ++places;
        }
    }
    Text out;
    out.reserve(templ.size() + text.size());
    // Characters beyond the number of places stand in front, so nothing is cut.
    size_t next = 0;
    // "123" in "@@" has one character too many: "1" goes out first and next starts at 1, giving
    // "123".
    if (text.size() > places) {
        out.append(text.substr(0, text.size() - places));
        next = text.size() - places;
    }
    // "5" in "@@@" leaves 2 places over, so the first two become spaces and the third takes the
    // "5".
    const size_t leftOver = places > text.size() ? places - text.size() : 0;
    size_t placeIndex = 0;
    for (char16_t c : templ) {
        if (c != u'@') {
            out.push_back(c);
            continue;
        }
        if (placeIndex++ < leftOver) {
            out.push_back(u' ');
        } else {
            out.push_back(text[next++]);
        }
    }
    return out;
}

Text FormatZeros(int64_t value, int digits) {
    const bool negative = value < 0;
    // Work on the magnitude as unsigned so the most negative value has a text too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    Text body;
    // Runs at least once, so zero still yields "0".
    do {
        body.insert(body.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (static_cast<int64_t>(body.size()) < digits) {
        body.insert(0, static_cast<size_t>(digits) - body.size(), u'0');
    }
    if (negative) {
        body.insert(body.begin(), u'-');
    }
    return body;
}

Text CurrencyText(int64_t scaled) {
    const bool negative = scaled < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    Text out = FormatZeros(static_cast<int64_t>(magnitude / 10000), 1);
    uint64_t frac = magnitude % 10000;
    if (frac != 0) {
        // Padding to four digits keeps the inner zeros: scaled 10050 leaves 50, then "0050", then
        // "005", giving "1.005".
        Text digits = FormatZeros(static_cast<int64_t>(frac), 4);
        while (!digits.empty() && digits.back() == u'0') {
            digits.pop_back();
        }
        out += u'.';
        out += digits;
    }
    // The sign can't come from the whole part: -5000 has whole part 0 and must read "-0.5".
    if (negative) {
        out.insert(out.begin(), u'-');
    }
    return out;
}

} // namespace core
