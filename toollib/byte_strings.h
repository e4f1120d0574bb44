// Measuring and cutting texts by their width in Shift-JIS bytes; a character is never split.
// A character counts 2 when code page 932 holds it as a double-byte character, else 1.
// Texts and running byte counts past 32,767 raise overflow (6).
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class ByteStringRoutines {
public:
    int16_t ByteLen(const Text& StrData);
    // The leading characters that cover Pos bytes; a double-byte character straddling the cut
    // is taken whole. ByteLeft(u"A未B", 2) is u"A未".
    Text ByteLeft(const Text& StrData, int16_t Pos);
    // The trailing characters that cover Pos bytes, a straddling character taken whole.
    Text ByteRight(const Text& StrData, int16_t Pos);
    // From the character holding byte StartPos (from 1), covering ByteNum bytes (0 or less:
    // to the end). ByteMid(u"A未B", 3) is u"未B".
    Text ByteMid(const Text& StrData, int16_t StartPos, int16_t ByteNum = 0);
    // True when the first character is double-byte; an empty text raises 5.
    bool IsKanji(const Text& CheckChr);
};

} // namespace toollib
