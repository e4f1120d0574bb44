// Texts for the fuzzers: UTF-16 units drawn mostly from the characters the routines treat
// specially (digits, separators, blanks, full-width and half-width forms, NUL, surrogates),
// now and then any unit at all, so that short inputs reach the interesting branches.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"

namespace fuzzing {

inline constexpr std::u16string_view kAlphabet =
    u"0123456789/-.:, \u3000\uFF10\uFF19\uFF0F\u30FB\uFF65"
    u"Aaz?*&HhEe+\t\r\n\0\x1F"
    u"未登録年月日平成昭和令和ｲﾍﾞﾝﾄ漢字\u00A5\u203E\uFFFF";

// One text of at most `maxUnits` units; a unit is a letter of kAlphabet, a surrogate or, for
// the highest selector bytes, a raw 16-bit value.
inline core::Text TextFrom(FuzzedDataProvider& data, size_t maxUnits) {
    const size_t n = data.ConsumeIntegralInRange<size_t>(0, maxUnits);
    core::Text t;
    t.reserve(n);
    for (size_t i = 0; i < n && data.remaining_bytes() > 0; ++i) {
        const uint8_t pick = data.ConsumeIntegral<uint8_t>();
        if (pick < 224) {
            t.push_back(kAlphabet[pick % kAlphabet.size()]);
        } else if (pick < 232) {
            // Lone or paired surrogates, high then low.
            t.push_back(static_cast<char16_t>(pick < 228 ? 0xD800 + pick : 0xDC00 + pick));
        } else {
            t.push_back(data.ConsumeIntegral<char16_t>());
        }
    }
    return t;
}

// Now and then a text blown up past the 16-bit length limit, to reach the overflow paths: only
// when the input chose it with a byte of its own (an input that has run out gives zeros, which
// must not pick the slow long branch every time).
inline core::Text MaybeLong(FuzzedDataProvider& data, core::Text t) {
    if (!t.empty() && data.remaining_bytes() > 0 &&
        data.ConsumeIntegralInRange<uint8_t>(0, 31) == 31) {
        core::Text longText;
        while (longText.size() <= 32768) {
            longText += t;
        }
        return longText;
    }
    return t;
}

} // namespace fuzzing
