#include "toollib/date_text.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <vector>

#include "core/civil_date.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/numbers.h"

namespace toollib {
namespace {

constexpr size_t kMaxLength = 32767;

Text TrimSpaces(const Text& s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && s[begin] == u' ') {
        ++begin;
    }
    while (end > begin && s[end - 1] == u' ') {
        --end;
    }
    return s.substr(begin, end - begin);
}

// A year or two-digit year read from a date text: a sign, surrounding blanks and a decimal
// point are accepted, as a number text may carry them; exponents and "&H" are not. Anything
// else is a type mismatch.
double YearNumber(core::TextView digits) {
    for (char16_t c : digits) {
        if (c == u'e' || c == u'E' || c == u'&') {
            throw core::RuntimeError(core::kTypeMismatch);
        }
    }
    return core::StrictNumber(digits);
}

// The removal loop takes one occurrence at a time, each from the start of the text as it
// stands, and counts its position in 16 bits. For a text that fits 32,767 characters no
// position can pass that, so only longer texts need the positions worked out: an occurrence
// of the k-th character of the set is removed at 1 + the number of characters before it that
// are not among the first k characters of the set (those are already gone).
void CheckRemovalPositions(core::TextView target, const std::vector<int32_t>& rankOf) {
    // Fenwick tree over ranks counting the removed characters seen so far.
    int32_t ranks = 0;
    for (int32_t r : rankOf) {
        ranks = std::max(ranks, r + 1);
    }
    std::vector<int32_t> tree(static_cast<size_t>(ranks) + 1, 0);
    auto add = [&](int32_t r) {
        for (int32_t i = r + 1; i <= ranks; i += i & -i) {
            ++tree[static_cast<size_t>(i)];
        }
    };
    auto upTo = [&](int32_t r) { // removed characters seen with rank <= r
        int32_t sum = 0;
        for (int32_t i = r + 1; i > 0; i -= i & -i) {
            sum += tree[static_cast<size_t>(i)];
        }
        return sum;
    };
    int64_t kept = 0;
    int64_t removed = 0;
    for (char16_t c : target) {
        const int32_t r = rankOf[c];
        if (r < 0) {
            ++kept;
            continue;
        }
        const int64_t position = 1 + kept + (removed - upTo(r));
        if (position > static_cast<int64_t>(kMaxLength)) {
            throw core::RuntimeError(core::kOverflow);
        }
        add(r);
        ++removed;
    }
}

constexpr std::array<const char16_t*, 7> kWeekdayNames = {u"日", u"月", u"火", u"水",
                                                          u"木", u"金", u"土"};

// Reads `minCount` to `maxCount` decimal digits at `pos`; false when there are fewer.
bool ReadDigits(core::TextView s, size_t& pos, size_t minCount, size_t maxCount, int& value) {
    size_t n = 0;
    value = 0;
    while (pos < s.size() && n < maxCount && s[pos] >= u'0' && s[pos] <= u'9') {
        value = value * 10 + (s[pos] - u'0');
        ++pos;
        ++n;
    }
    return n >= minCount;
}

} // namespace

Text DateTextRoutines::EraseString(const Text& TargetStr, const Text& EraseStr) {
    if (EraseStr.size() > kMaxLength) {
        throw core::RuntimeError(core::kOverflow);
    }
    if (EraseStr.empty() || TargetStr.empty()) {
        return TargetStr;
    }
    if (TargetStr.size() > kMaxLength) {
        std::vector<int32_t> rankOf(65536, -1);
        int32_t next = 0;
        for (char16_t c : EraseStr) {
            if (rankOf[c] < 0) {
                rankOf[c] = next++;
            }
        }
        CheckRemovalPositions(TargetStr, rankOf);
    }
    Text out;
    out.reserve(TargetStr.size());
    if (EraseStr.size() == 1) {
        const char16_t e = EraseStr.front();
        for (char16_t c : TargetStr) {
            if (c != e) {
                out.push_back(c);
            }
        }
        return out;
    }
    auto set = std::make_unique<std::bitset<65536>>();
    for (char16_t c : EraseStr) {
        set->set(c);
    }
    for (char16_t c : TargetStr) {
        if (!set->test(c)) {
            out.push_back(c);
        }
    }
    return out;
}

Text DateTextRoutines::ChangeDate(const int32_t& ConvMode, const Text& DateStr,
                                  const Text& MaskChar) {
    Text templ;
    if (!MaskChar.empty()) {
        templ = ConvMode == 7 ? u"@@@" : ConvMode == 8 ? u"@@@@" : u"@@";
        templ += MaskChar;
        templ += u"@@";
        templ += MaskChar;
        templ += u"@@";
    }

    Text t = EraseString(TrimSpaces(DateStr), u"-/･");
    if (t.size() == 6) {
        const double p = core::RoundHalfEven(YearNumber(core::TextView(t).substr(0, 2)));
        t.insert(0, p <= 50 ? u"20" : u"19");
    } else if (t.size() == 7) {
        t = (t.front() == u'1' ? u"20" : u"19") + t.substr(1);
    } else {
        if (t.size() < 8) {
            t.insert(0, 8 - t.size(), u'0');
        }
        t = t.substr(t.size() - 8);
    }

    Text out;
    switch (ConvMode) {
    case 6:
        out = t.substr(2);
        break;
    case 7:
        out = (t.front() == u'1' ? u"0" : u"1") + t.substr(2);
        break;
    case 8:
        out = t;
        break;
    default: {
        const double era = core::RoundHalfEven(YearNumber(core::TextView(t).substr(0, 4)) - 1988);
        out = core::NumberText(static_cast<long long>(era)) + t.substr(4);
        break;
    }
    }
    return templ.empty() ? out : core::FormatPlaces(out, templ);
}

Text DateTextRoutines::GetWeek(const Text& DateStr) {
    // yyyy/mm/dd and yyyy-mm-dd, and with slashes the month and day with one digit as well
    // (yyyy/m/d); the same separator both times.
    size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!ReadDigits(DateStr, pos, 4, 4, year) || pos >= DateStr.size()) {
        return Text();
    }
    const char16_t sep = DateStr[pos++];
    if (sep != u'/' && sep != u'-') {
        return Text();
    }
    const size_t fewest = sep == u'/' ? 1 : 2;
    if (!ReadDigits(DateStr, pos, fewest, 2, month) || pos >= DateStr.size() ||
        DateStr[pos] != sep) {
        return Text();
    }
    ++pos;
    if (!ReadDigits(DateStr, pos, fewest, 2, day) || pos != DateStr.size()) {
        return Text();
    }
    const core::Date d{year, month, day};
    // The classic date range starts with the year 100.
    if (year < 100 || !core::IsValidDate(d)) {
        return Text();
    }
    return kWeekdayNames[static_cast<size_t>(core::Weekday(d) - 1)];
}

} // namespace toollib
