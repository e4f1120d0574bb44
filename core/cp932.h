// Code page 932 (Shift-JIS, Microsoft's table) as glibc's "CP932" converter reads and writes
// it, from tables written by that converter at build time: the only place where texts meet
// bytes. Encoding never fails (a missing character becomes "?"), and decoding never fails (a
// byte sequence that is not code page 932 becomes U+30FB, one per refused byte).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace core::cp932 {

inline constexpr char16_t kInvalidByteMark = u'\u30FB';

std::string Encode(TextView text);
Text Decode(std::string_view bytes);
// The texts of a list as the classic "A" calls take it: each entry ended by a NUL, the list
// by a second NUL. A null list has no entries.
std::vector<Text> DecodeNulList(const char* list);

// The code of one UTF-16 unit converted alone: a single byte gives 0 to 255, a double-byte
// character lead * 256 + trail (0x8140 and up); a unit the code page lacks gives '?' (0x3F).
uint16_t CodeOf(char16_t unit);

// The same code read as a signed 16-bit number: negative for every double-byte character.
inline int16_t SignedCodeOf(char16_t unit) {
    return static_cast<int16_t>(CodeOf(unit));
}

// 2 for a unit that becomes a double-byte character, 1 for every other.
inline int ByteWidth(char16_t unit) {
    return CodeOf(unit) > 0xFF ? 2 : 1;
}

// The whole table behind CodeOf, one entry per UTF-16 unit, for loops over long texts that
// look up every unit.
const uint16_t* Codes();

// True when the unit has a code of its own in code page 932 ("?" itself included).
bool Holds(char16_t unit);
// How many units of the text code page 932 lacks (each would become "?"); 0: it holds all.
size_t UnheldUnits(TextView text);

// The upper-case partner of a letter that code page 932 holds in both cases (Latin half- and
// full-width, Greek, Cyrillic, the small Roman numerals i to x); every other unit unchanged.
// File names are compared through it, as the Windows file system compares them.
char16_t FoldCase(char16_t unit);

} // namespace core::cp932
