// Searching texts character by character: overwriting matches, finding characters of a set or
// the first control character, and cutting a text at its first NUL. Texts past 32,767
// characters raise overflow (6).
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class SearchReplaceRoutines {
public:
    // Scans TargetStr from the left; at each window of OldStr's length that matches (or, with
    // AnyTargetFlag -1, that differs) it overwrites up to that many characters in place with
    // NewStr followed by two NUL fillers, later windows seeing what was written; the NULs are
    // removed at the end. RePlase(u"aaa", u"aa", u"b") is u"ba".
    Text RePlase(const Text& TargetStr, const Text& OldStr, const Text& NewStr,
                 const int16_t& AnyTargetFlag = 0);
    // Position (from 1) of the first character of TargetStr that occurs in CheckStr, or 0.
    int16_t InStrChar(const Text& TargetStr, const Text& CheckStr);
    // Position of the first control character (code 0 to 31), or the length plus 1.
    int16_t SearchCtrlCode(const Text& Tmp);
    // StrString up to, not including, its first NUL.
    Text StripTerminator(Text StrString);
};

} // namespace toollib
