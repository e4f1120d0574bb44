// Code page 932 encoding of any UTF-16 text: never fails, each unit gives the bytes the C
// library's converter gives it alone ("?" where it has none), as many as its byte width says,
// and the bytes written read back to a text that writes the same bytes.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/cp932.h"

namespace {

// The unit converted alone by the converter, "?" when it refuses it or the unit is half of a
// surrogate pair.
std::string ConverterBytes(char16_t unit) {
    static iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::abort();
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        return "?";
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    char* inp = in;
    char* outp = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) ||
        outLeft == sizeof out) {
        return "?";
    }
    return std::string(out, sizeof out - outLeft);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core::Text text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    const std::string bytes = core::cp932::Encode(text);
    std::string expected;
    for (char16_t u : text) {
        expected += ConverterBytes(u);
    }
    if (bytes != expected) {
        std::abort();
    }
    size_t widths = 0;
    for (char16_t u : text) {
        widths += static_cast<size_t>(core::cp932::ByteWidth(u));
        // A unit the code page lacks is written as "?".
        if (!core::cp932::Holds(u) && core::cp932::CodeOf(u) != '?') {
            std::abort();
        }
    }
    if (bytes.size() != widths) {
        std::abort();
    }
    const core::Text back = core::cp932::Decode(bytes);
    if (back.size() != text.size() || core::cp932::Encode(back) != bytes) {
        std::abort();
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (core::cp932::Holds(text[i]) &&
            core::cp932::CodeOf(back[i]) != core::cp932::CodeOf(text[i])) {
            std::abort();
        }
    }
    return 0;
}
