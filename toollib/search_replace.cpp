#include "toollib/search_replace.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <vector>

#include "core/cp932.h"
#include "core/errors.h"
#include "core/numbers.h"

namespace toollib {
namespace {

// For every start i of `text`, the number of characters from there that agree with the start
// of `pattern`, at most the pattern's length: the Z algorithm run over the text with the
// pattern's own Z values. `at(i)` reads the text, so a reversed view needs no copy.
template <class At>
std::vector<int32_t> Agreement(const std::vector<char16_t>& pattern, int32_t length, At at) {
    const int32_t m = static_cast<int32_t>(pattern.size());
    std::vector<int32_t> zp(pattern.size(), 0);
    for (int32_t i = 1, l = 0, r = 0; i < m; ++i) {
        int32_t k = i < r ? std::min(r - i, zp[static_cast<size_t>(i - l)]) : 0;
        while (i + k < m &&
               pattern[static_cast<size_t>(k)] == pattern[static_cast<size_t>(i + k)]) {
            ++k;
        }
        zp[static_cast<size_t>(i)] = k;
        if (i + k > r) {
            l = i;
            r = i + k;
        }
    }
    std::vector<int32_t> z(static_cast<size_t>(length), 0);
    for (int32_t i = 0, l = 0, r = 0; i < length; ++i) {
        // [l, r) is the rightmost stretch of the text known to agree with the pattern's start.
        int32_t k = 0;
        if (i < r) {
            k = std::min(r - i, i - l < m ? zp[static_cast<size_t>(i - l)] : 0);
        }
        while (k < m && i + k < length && pattern[static_cast<size_t>(k)] == at(i + k)) {
            ++k;
        }
        z[static_cast<size_t>(i)] = k;
        if (i + k > r) {
            l = i;
            r = i + k;
        }
    }
    return z;
}

} // namespace

Text SearchReplaceRoutines::RePlase(const Text& TargetStr, const Text& OldStr, const Text& NewStr,
                                    const int16_t& AnyTargetFlag) {
    core::CheckTextLength(TargetStr);
    core::CheckTextLength(OldStr);
    core::CheckTextLength(NewStr);
    const bool reversed = AnyTargetFlag == -1;
    const int32_t n = static_cast<int32_t>(OldStr.size());
    const int32_t L = static_cast<int32_t>(TargetStr.size());
    Text replacement = NewStr;
    replacement.append(2, u'\0');
    const int32_t K = std::min(n, static_cast<int32_t>(replacement.size()));

    Text out(TargetStr.size(), u'\0');
    size_t used = 0;
    auto emit = [&](char16_t c) {
        out[used] = c;
        used += c != u'\0';
    };
    if (n == 0) {
        // Empty windows always equal OldStr; nothing is ever overwritten.
        for (char16_t c : TargetStr) {
            emit(c);
        }
    } else if (n == 1) {
        // One-character windows: a hit writes its own position only, so no window sees an
        // earlier hit's writing.
        const char16_t old = OldStr.front();
        const char16_t put = replacement.front();
        for (char16_t c : TargetStr) {
            emit((c == old) != reversed ? put : c);
        }
    } else {
        // The scan overwrites the work text in place and later windows read what was
        // written. A hit at h writes the first K characters of NewStr + NUL NUL over h..h+K-1,
        // so each character is the one the last hit covering it wrote, or the target's own.
        // The window at s is therefore the rest of the last hit's writing (when that hit
        // reaches s) followed by the target's own characters. Both parts are compared
        // through agreements worked out beforehand, which keeps the scan linear.
        const std::vector<char16_t> old(OldStr.begin(), OldStr.end());
        // rest[d]: how far replacement[d..] agrees with OldStr's start.
        const std::vector<int32_t> rest =
            Agreement(old, K, [&](int32_t i) { return replacement[static_cast<size_t>(i)]; });
        // tail[L-1-e]: how far the target ending at e agrees with OldStr's end.
        const std::vector<char16_t> oldReversed(OldStr.rbegin(), OldStr.rend());
        const std::vector<int32_t> tail = Agreement(
            oldReversed, L, [&](int32_t i) { return TargetStr[static_cast<size_t>(L - 1 - i)]; });
        int32_t last = -1; // the last hit, or -1
        for (int32_t s = 0; s < L; ++s) {
            bool equal = false;
            if (s + n <= L) {
                int32_t covered = 0; // characters of the window still holding the last writing
                bool headEqual = true;
                if (last >= 0 && last + K > s) {
                    const int32_t d = s - last;
                    covered = K - d;
                    headEqual = rest[static_cast<size_t>(d)] >= covered;
                }
                equal = headEqual && tail[static_cast<size_t>(L - s - n)] >= n - covered;
            }
            if (equal != reversed) {
                last = s;
            }
            emit(last >= 0 && s < last + K ? replacement[static_cast<size_t>(s - last)]
                                           : TargetStr[static_cast<size_t>(s)]);
        }
    }
    out.resize(used);
    return out;
}

int16_t SearchReplaceRoutines::InStrChar(const Text& TargetStr, const Text& CheckStr) {
    core::CheckTextLength(TargetStr);
    core::CheckTextLength(CheckStr);
    if (TargetStr.empty() || CheckStr.empty()) {
        return 0;
    }
    auto set = std::make_unique<std::bitset<65536>>();
    for (char16_t c : CheckStr) {
        set->set(c);
    }
    for (size_t i = 0; i < TargetStr.size(); ++i) {
        if (set->test(TargetStr[i])) {
            return static_cast<int16_t>(i + 1);
        }
    }
    return 0;
}

int16_t SearchReplaceRoutines::SearchCtrlCode(const Text& Tmp) {
    core::CheckTextLength(Tmp);
    // Only codes 0 to 31 stop the search; double-byte characters, whose signed code is
    // negative, are text like any other.
    const uint16_t* codes = core::cp932::Codes();
    for (size_t i = 0; i < Tmp.size(); ++i) {
        if (codes[Tmp[i]] <= 31) {
            return static_cast<int16_t>(i + 1);
        }
    }
    // The length plus 1 of a text of 32,767 characters does not fit 16 bits.
    return core::CheckInt16(static_cast<int64_t>(Tmp.size()) + 1);
}

Text SearchReplaceRoutines::StripTerminator(Text StrString) {
    core::CheckTextLength(StrString);
    const size_t p = StrString.find(u'\0');
    if (p != Text::npos) {
        StrString.resize(p);
    }
    return StrString;
}

} // namespace toollib
