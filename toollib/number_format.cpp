/*
 * Turns number texts into display form and back out of padding, without keeping state. ChangeNum
 * is the longest path: it normalises its input with other families' routines and with Lconv, tests
 * for zero, groups the digits, adds the mark and fits the result to the width. Lconv rewrites or
 * strips only the start of a text, and GetBit builds its digits from repeated right shifts.
 */
#include "toollib/number_format.h"

#include <algorithm>

#include "core/errors.h"
#include "core/numbers.h"
#include "toollib/kespar_cmd.h"

namespace toollib {
namespace {

// Only the half-width space is a blank to these routines.
constexpr char16_t kBlank = u' ';

size_t LeadingBlanks(const Text& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == kBlank) {
        ++i;
    }
    return i;
}

Text TrimBlanks(const Text& s) {
    const size_t begin = LeadingBlanks(s);
    size_t end = s.size();
    while (end > begin && s[end - 1] == kBlank) {
        --end;
    }
    return s.substr(begin, end - begin);
}

// True for an empty s, so modes 4 and 5 of Lconv reach BlanksThenZero and raise on an empty text,
// while mode 2 returns it empty.
bool AllAre(const Text& s, char16_t c) {
    return std::all_of(s.begin(), s.end(), [c](char16_t x) { return x == c; });
}

// Turns s into blanks with a single "0" at the end, in place; an empty s asks for -1 blanks.
void BlanksThenZero(Text& s) {
    if (s.empty()) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    std::fill(s.begin(), s.end(), kBlank);
    s.back() = u'0';
}

// Thousands commas counted from the right over every character, then a leading comma (or
// one right after the minus sign) dropped.
Text Group(const Text& s) {
    const size_t n = s.size();
    if (n <= 3) {
        return s;
    }
    Text reversed;
    reversed.reserve(n + n / 3);
    for (size_t place = 1; place <= n; ++place) {
        reversed.push_back(s[n - place]);
        if (place % 3 == 0) {
            reversed.push_back(u',');
        }
    }
    // The minus sign is counted like a digit, which is why a comma can follow it: "-123456"
    // becomes "-,123,456" here and "-123,456" below, while "123456" becomes ",123,456" and loses
    // its first character.
    Text g(reversed.rbegin(), reversed.rend());
    if (!g.empty() && g[0] == u',') {
        g.erase(0, 1);
    }
    if (g.size() >= 2 && g[0] == u'-' && g[1] == u',') {
        g.erase(1, 1);
    }
    return g;
}

} // namespace

Text NumberFormatRoutines::ChangeNum(const int32_t& ConvMode, int16_t Length, const Text& ConvStr) {
    core::CheckTextLength(ConvStr);
    KesparCmd& k = SelfOf(this);
    const int32_t justify = 3;
    Text s = k.EraseString(TrimBlanks(ConvStr), u",");
    // Blanks left inside the text count as zeros: "- 5" becomes "-05". The first Lconv stops at
    // the minus sign, so the part behind it is justified separately, giving "-5".
    s = k.RePlase(s, u" ", u"0");
    s = Lconv(justify, s);
    if (!s.empty() && s[0] == u'-') {
        s = u"-" + Lconv(justify, s.substr(1));
    }
    // Must come before the cast, which would turn a negative Length into a huge width.
    if (Length < 0) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    const auto width = static_cast<size_t>(Length);
    // Zero gets neither grouping nor mark. With Length 0 every mode but 4 raises here, because the
    // lone "0" has no place to stand.
    if (core::LenientNumber(s) == 0) {
        Text zero(width, kBlank);
        if (ConvMode != 4) {
            BlanksThenZero(zero);
        }
        return zero;
    }
    Text g = Group(s);
    // A minus sign rules out the other marks: mode 3 moves it behind, "-1,234" to "1,234-", and
    // mode 2 adds nothing.
    if (!g.empty() && g[0] == u'-') {
        if (ConvMode == 3) {
            g = g.substr(1) + u"-";
        }
    } else if (ConvMode == 2) {
        g = u"\\" + g;
    } else if (ConvMode == 3) {
        g += u"+";
    }
    if (g.size() >= width) {
        return g.substr(g.size() - width);
    }
    return Text(width - g.size(), kBlank) + g;
}

Text NumberFormatRoutines::Lconv(const int32_t& ConvMode, const Text& TargetStr) {
    core::CheckTextLength(TargetStr);
    // One pass over each run, not a loop until nothing is left: " 0012" gives "12", but "0 05"
    // keeps "05".
    if (ConvMode == 3) {
        // Blanks, then zeros (which turn to blanks), then the blanks that follow them: all go.
        size_t i = 0;
        while (i < TargetStr.size() && TargetStr[i] == kBlank) {
            ++i;
        }
        while (i < TargetStr.size() && TargetStr[i] == u'0') {
            ++i;
        }
        while (i < TargetStr.size() && TargetStr[i] == kBlank) {
            ++i;
        }
        return TargetStr.substr(i);
    }
    Text s = TargetStr;
    char16_t from;
    char16_t to;
    switch (ConvMode) {
    case 0:
    case 5:
        from = u'0';
        to = kBlank;
        break;
    case 1:
    case 2:
    case 4:
        from = kBlank;
        to = u'0';
        break;
    default:
        return s;
    }
    // Stops at the first character that is not the one converted, so mode 0 turns "005" into "  5"
    // but leaves " 05" as it is.
    for (size_t i = 0; i < s.size() && s[i] == from; ++i) {
        s[i] = to;
    }
    // These checks need the converted text: in mode 2 "  0" is first filled to "000" and only then
    // recognised as all zeros and blanked.
    switch (ConvMode) {
    case 2:
        if (AllAre(s, u'0')) {
            std::fill(s.begin(), s.end(), kBlank);
        }
        break;
    case 4:
        if (AllAre(s, u'0')) {
            BlanksThenZero(s);
        }
        break;
    case 5:
        if (AllAre(s, kBlank)) {
            BlanksThenZero(s);
        }
        break;
    default:
        break;
    }
    return s;
}

int16_t NumberFormatRoutines::IsMin(int16_t Para1, int16_t Para2) {
    return Para1 > Para2 ? Para2 : Para1;
}

int16_t NumberFormatRoutines::IsMax(int16_t Para1, int16_t Para2) {
    return Para1 < Para2 ? Para2 : Para1;
}

Text NumberFormatRoutines::GetBit(int32_t Bit) {
    Text out;
    out.reserve(16);
    for (int16_t b = 15; b >= 0; --b) {
        out.push_back((ShiftRight(Bit, b) & 1) != 0 ? u'1' : u'0');
    }
    return out;
}

int32_t NumberFormatRoutines::ShiftRight(int32_t Value, int16_t Count) {
    // Unsigned and masked, so no sign bits move in from the left: -1 becomes 65535, and shifted by
    // 15 it gives 1.
    uint32_t v = static_cast<uint32_t>(Value) & 0xFFFFu;
    if (Count > 0) {
        v = Count >= 16 ? 0 : v >> Count;
    }
    return static_cast<int32_t>(v & 0xFFFFu);
}

} // namespace toollib
