// Code page 932 encoding of any UTF-16 text: never fails, each unit gives as many bytes as its
// byte width says, and the bytes written read back to a text that writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core::Text text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    const std::string bytes = core::cp932::Encode(text);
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
