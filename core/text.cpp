/*
 * Converts between UTF-8 and the UTF-16 used inside the program. Both directions go through a
 * 32-bit code point, one character at a time, and put U+FFFD in place of broken sequences or lone
 * surrogates instead of failing. Such input therefore does not survive a round trip unchanged.
 */
#include "core/text.h"

namespace core {

Text FromUtf8(std::string_view utf8) {
    Text out;
    // The byte count is an upper bound: one to three bytes make one unit, and four make at most
    // two.
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // A sequence whose continuation bytes are missing or wrong is one U+FFFD per byte.
        auto follows = [&](size_t count) {
            // The last continuation byte would be at i + count, so that index must lie inside the
            // text before any is read.
            if (i + count >= n) {
                return false;
            }
            for (size_t k = 1; k <= count; ++k) {
                if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0u) != 0x80u) {
                    return false;
                }
            }
            return true;
        };
        // These defaults stand when no branch below matches, so a bad byte yields one U+FFFD and
        // decoding resumes at the very next byte.
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && follows(1)) {
            // The lead byte gives the high bits and each continuation byte six more: C3 A9 gives 3
            // shifted by 6, plus 0x29, which is U+00E9.
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 0xE && follows(2)) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 0x1E && follows(3)) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
            len = 4;
        }
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // U+1F600 becomes 0xF600 here; its upper bits give D83D and its low ten bits DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string ToUtf8(TextView text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the low surrogate just joined, which would otherwise be written again as a
            // lone one.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+3042 takes this branch and becomes E3 81 82.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

Text NumberText(long long value) {
    const std::string s = std::to_string(value);
    // The digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit.
    return Text(s.begin(), s.end());
}

} // namespace core
