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

// z[i] = length of the longest common prefix of s and s[i..] (z[0] = |s|).
std::vector<int32_t> ZFunction(const std::vector<char16_t>& s) {
    const int32_t n = static_cast<int32_t>(s.size());
    std::vector<int32_t> z(s.size(), 0);
    if (n == 0) {
        return z;
    }
    z[0] = n;
    int32_t l = 0;
    int32_t r = 0;
    for (int32_t i = 1; i < n; ++i) {
        int32_t k = 0;
        if (i < r) {
            k = std::min(r - i, z[static_cast<size_t>(i - l)]);
        }
        while (i + k < n && s[static_cast<size_t>(k)] == s[static_cast<size_t>(i + k)]) {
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

// For each start of `text`, how many characters from there agree with the start of
// `pattern` (at most the pattern's length).
std::vector<int32_t> PrefixAgreement(core::TextView pattern, core::TextView text) {
    std::vector<char16_t> s(pattern.begin(), pattern.end());
    s.insert(s.end(), text.begin(), text.end());
    const std::vector<int32_t> z = ZFunction(s);
    std::vector<int32_t> out(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out[i] = std::min(z[pattern.size() + i], static_cast<int32_t>(pattern.size()));
    }
    return out;
}

// For each end of `text` (index of its last character), how many characters up to there
// agree with the end of `pattern`.
std::vector<int32_t> SuffixAgreement(core::TextView pattern, core::TextView text) {
    const Text rp(pattern.rbegin(), pattern.rend());
    const Text rt(text.rbegin(), text.rend());
    const std::vector<int32_t> reversed = PrefixAgreement(rp, rt);
    std::vector<int32_t> out(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out[i] = reversed[text.size() - 1 - i];
    }
    return out;
}

} // namespace

Text SearchReplaceRoutines::RePlase(const Text& TargetStr, const Text& OldStr, const Text& NewStr,
                                    const int16_t& AnyTargetFlag) {
    core::CheckTextLength(TargetStr);
    core::CheckTextLength(OldStr);
    core::CheckTextLength(NewStr);
    // The scan overwrites the work text in place and later windows read what was written. A
    // hit at h writes the first K = min(n, |NewStr| + 2) characters of NewStr + NUL NUL over
    // positions h.., so every character is the one the last hit covering it wrote, or the
    // target's own. The window at s is therefore the tail of the replacement text from the
    // last hit (when that hit reaches s) followed by the target's own characters; both parts
    // are compared through precomputed agreements, which keeps the scan linear.
    const bool reversed = AnyTargetFlag == -1;
    const int32_t n = static_cast<int32_t>(OldStr.size());
    const int32_t L = static_cast<int32_t>(TargetStr.size());
    Text replacement = NewStr;
    replacement.append(2, u'\0');
    const int32_t K = std::min(n, static_cast<int32_t>(replacement.size()));

    std::vector<int32_t> hits; // positions (0-based) of the hits, in order
    if (n > 0 && L > 0) {
        // For 0 < d < K: the replacement's characters from d on agree with OldStr's start.
        const std::vector<int32_t> tailAgrees =
            PrefixAgreement(OldStr, core::TextView(replacement).substr(0, static_cast<size_t>(K)));
        const std::vector<int32_t> endAgrees = SuffixAgreement(OldStr, TargetStr);
        int32_t last = -1; // the last hit, or -1
        for (int32_t s = 0; s < L; ++s) {
            bool equal = false;
            if (s + n <= L) {
                // Characters of the window still holding the last hit's writing.
                int32_t covered = 0;
                bool headEqual = true;
                if (last >= 0 && last + K > s) {
                    const int32_t d = s - last;
                    covered = K - d;
                    headEqual = tailAgrees[static_cast<size_t>(d)] >= covered;
                }
                equal = headEqual && endAgrees[static_cast<size_t>(s + n - 1)] >= n - covered;
            }
            if (equal != reversed) {
                hits.push_back(s);
                last = s;
            }
        }
    }

    Text out;
    out.reserve(TargetStr.size());
    size_t next = 0; // the next hit not yet in effect
    int32_t last = -1;
    for (int32_t j = 0; j < L; ++j) {
        while (next < hits.size() && hits[next] <= j) {
            last = hits[next++];
        }
        const char16_t c = last >= 0 && j < last + K ? replacement[static_cast<size_t>(j - last)]
                                                     : TargetStr[static_cast<size_t>(j)];
        if (c != u'\0') {
            out.push_back(c);
        }
    }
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
