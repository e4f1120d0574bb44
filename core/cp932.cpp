/*
 * Converts between UTF-16 texts and code page 932 bytes by table lookup. Encoding takes one table
 * entry per unit and writes one or two bytes; decoding classes each byte as single, lead or
 * refused and looks up pairs by the lead byte's row. The tables are constant, so calls share no
 * changing state.
 */
#include "core/cp932.h"

#include "core/cp932_tables_p.h"

namespace core::cp932 {

uint16_t CodeOf(char16_t unit) {
    return tables::kEncode[unit];
}

const uint16_t* Codes() {
    return tables::kEncode;
}

bool Holds(char16_t unit) {
    // One bit per unit, lowest first: unit 0x41 is bit 1 of byte 8.
    return (tables::kHeld[unit / 8] & (1U << (unit % 8))) != 0;
}

size_t UnheldUnits(TextView text) {
    size_t n = 0;
    for (const char16_t u : text) {
        n += Holds(u) ? 0 : 1;
    }
    return n;
}

std::string Encode(TextView text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        const uint16_t code = tables::kEncode[u];
        if (code > 0xFF) {
            out.push_back(static_cast<char>(code >> 8));
        }
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return out;
}

Text Decode(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (tables::kByteKind[b] == tables::Single) {
            out.push_back(tables::kSingleUnit[b]);
            ++i;
            continue;
        }
        if (tables::kByteKind[b] == tables::Lead && i + 1 < n) {
            const char16_t u =
                tables::kPairUnit[tables::kLeadRow[b]][static_cast<unsigned char>(bytes[i + 1])];
            // Zero marks a refused pair. Only the lead byte is then given up, so the second byte
            // is read again as a possible character.
            if (u != 0) {
                out.push_back(u);
                i += 2;
                continue;
            }
        }
        // A byte that starts no character, a lead byte cut off at the end, or one whose next
        // byte ends no character with it: one mark, and reading goes on at the next byte.
        out.push_back(kInvalidByteMark);
        ++i;
    }
    return out;
}

char16_t FoldCase(char16_t unit) {
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'ａ' && unit <= u'ｚ') ||
        (unit >= u'\u03B1' && unit <= u'\u03C9' && unit != u'\u03C2') ||
        (unit >= u'\u0430' && unit <= u'\u044F')) {
        return static_cast<char16_t>(unit - 0x20);
    }
    if (unit == u'\u0451') {
        return u'\u0401';
    }
    if (unit >= u'\u2170' && unit <= u'\u2179') {
        return static_cast<char16_t>(unit - 0x10);
    }
    return unit;
}

std::vector<Text> DecodeNulList(const char* list) {
    std::vector<Text> entries;
    for (const char* p = list; p != nullptr && *p != '\0';) {
        const std::string_view entry(p);
        entries.push_back(Decode(entry));
        // Steps over the entry and its NUL; an empty entry therefore ends the list.
        p += entry.size() + 1;
    }
    return entries;
}

} // namespace core::cp932
