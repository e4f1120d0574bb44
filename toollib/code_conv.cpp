/*
 * Converts a four-digit character code between notations by way of a common row and cell. The
 * first switch decodes the two halves into r and c, and the second encodes r and c in the wanted
 * notation. Only the Shift_JIS branches need more than a fixed offset, because there one lead byte
 * serves two rows.
 */
#include "toollib/code_conv.h"

#include "core/format.h"
#include "core/numbers.h"

namespace toollib {
namespace {

// Characters from..from+1 (counted from 0) of the code; fewer, or none, past its end.
core::TextView Half(const Text& code, size_t from) {
    if (from >= code.size()) {
        return {};
    }
    return core::TextView(code).substr(from, 2);
}

// Halves are whole numbers; a fraction (possible only in the decimal reading) rounds as an
// integer variable would take it.
int32_t ReadHex(core::TextView half) {
    // The prefix makes the number reader take the digits as hexadecimal, so "82" becomes 130.
    Text t = u"&H";
    t.append(half);
    return core::ToInt32(core::StrictNumber(t));
}

int32_t ReadDecimal(core::TextView half) {
    return core::ToInt32(core::StrictNumber(half));
}

// Upper-case hexadecimal without leading zeros; a negative number as its 16-bit two's
// complement.
Text Hex(int32_t value) {
    auto v = static_cast<uint32_t>(value);
    if (value < 0) {
        v &= 0xFFFFu;
    }
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    Text out;
    // The loop body runs once even for zero, so 0 is written as "0" and not as an empty text.
    do {
        out.insert(out.begin(), kDigits[v % 16]);
        v /= 16;
    } while (v != 0);
    return out;
}

} // namespace

Text CodeConvRoutines::CodeConv(const int32_t& CodeType, const int32_t& ConvType,
                                const Text& Code) {
    // Both halves are read as hexadecimal whatever CodeType is, so an unreadable half raises even
    // when a and b go unused.
    const int32_t a = ReadHex(Half(Code, 0));
    const int32_t b = ReadHex(Half(Code, 2));

    int32_t r = 0;
    int32_t c = 0;
    switch (CodeType) {
    case 0:
        r = ReadDecimal(Half(Code, 0));
        c = ReadDecimal(Half(Code, 2));
        break;
    case 1:
        r = a - 0x20;
        c = b - 0x20;
        break;
    case 2:
        r = a - 0xA0;
        c = b - 0xA0;
        break;
    case 3:
        if (a >= 0x81 && a <= 0x9F) {
            // This gives the odd row of the lead byte's pair; the second byte decides below
            // whether it is the even one. For 82A0, r is 3 here, then c becomes 2 and r becomes 4.
            r = (a - 0x81) * 2 + 1;
        } else if (a >= 0xE0 && a <= 0xEF) {
            r = (a - 0xE0) * 2 + 63;
        }
        if (b >= 0x40 && b <= 0x7E) {
            c = b - 0x3F;
        } else if (b >= 0x80 && b <= 0x9E) {
            // Shift_JIS skips 0x7F as a second byte, so the offset grows by one: 0x7E is cell 63
            // and 0x80 is cell 64.
            c = b - 0x40;
        } else if (b >= 0x9F && b <= 0xFC) {
            c = b - 0x9E;
            r += 1;
        }
        break;
    default:
        break;
    }

    switch (ConvType) {
    case 0:
        return core::FormatZeros(r, 2) + core::FormatZeros(c, 2);
    case 1:
        return Hex(r + 0x20) + Hex(c + 0x20);
    case 2:
        return Hex(r + 0xA0) + Hex(c + 0xA0);
    case 3: {
        int32_t s1 = 0;
        int32_t s2 = 0;
        if (c >= 1 && c <= 63) {
            s2 = c + 0x3F;
        } else if (c >= 64 && c <= 94) {
            s2 = c + 0x40;
        }
        if (r >= 1 && r <= 94) {
            // Lead bytes jump from 0x9F to 0xE0 after row 62, hence the second pair of bases: row
            // 63 gives 31 + 0xC1 = 0xE0.
            const int32_t oddBase = r <= 62 ? 0x81 : 0xC1;
            const int32_t evenBase = r <= 62 ? 0x80 : 0xC0;
            if (r % 2 != 0) {
                s1 = (r - 1) / 2 + oddBase;
            } else {
                s1 = r / 2 + evenBase;
                // Even rows use the upper range of second bytes. Row 4, cell 2 has s2 0x41, raised
                // to 0xA0, with s1 0x82. From cell 64 the addend is one less, since s2 already
                // skipped 0x7F.
                s2 += c <= 63 ? 0x5F : 0x5E;
            }
        }
        return Hex(s1) + Hex(s2);
    }
    default:
        return Text();
    }
}

} // namespace toollib
