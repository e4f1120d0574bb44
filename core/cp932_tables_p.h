// The code page 932 tables core/cp932.cpp reads, written at build time by
// core/cp932_tables_gen.cpp from the C library's "CP932" converter, so that the running
// program loads no converter module for the few texts of its start.
#pragma once

#include <cstdint>

namespace core::cp932::tables {

// Each UTF-16 unit converted alone: its code (a byte, or lead * 256 + trail), '?' for a unit
// the code page lacks; and one bit per unit that says whether the code page holds it.
extern const uint16_t kEncode[65536];
extern const uint8_t kHeld[65536 / 8];

// What a byte starts when read: nothing (a byte the converter refuses), a character of its
// own, or a double-byte character whose second byte decides.
enum ByteKind : uint8_t { Refused = 0, Single = 1, Lead = 2 };
extern const uint8_t kByteKind[256];
// The character of a single byte.
extern const char16_t kSingleUnit[256];
// For a lead byte, its row of kPairUnit; the row holds the character of each second byte,
// 0 where the converter refuses the pair.
extern const uint8_t kLeadRow[256];
extern const char16_t kPairUnit[][256];

} // namespace core::cp932::tables
