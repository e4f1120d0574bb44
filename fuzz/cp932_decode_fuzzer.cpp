// Code page 932 decoding of any bytes: never fails, every byte it refuses becomes one mark, the
// result matches a whole-buffer strict conversion wherever that succeeds, and a byte sequence
// that is the code page's own form of its text comes back unchanged when encoded again.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/cp932.h"

namespace {

// The whole input converted by iconv in one call, or false when any byte is refused.
bool StrictDecode(std::string_view bytes, core::Text& out) {
    static iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::abort();
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string buffer(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = buffer.data();
    size_t outLeft = buffer.size();
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
        return false;
    }
    const size_t produced = buffer.size() - outLeft;
    out.clear();
    for (size_t i = 0; i + 1 < produced; i += 2) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                            (static_cast<unsigned char>(buffer[i + 1]) << 8)));
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const core::Text text = core::cp932::Decode(bytes);
    // Each character comes from one or two bytes; a refused byte gives one mark.
    if (text.size() > bytes.size() || (bytes.empty() != text.empty())) {
        std::abort();
    }
    core::Text strict;
    if (StrictDecode(bytes, strict)) {
        if (strict != text) {
            std::abort();
        }
        // Code page 932 has a few characters with two byte forms (the NEC and IBM rows); the
        // converter writes one of them, so only the canonical form is required to come back.
        const std::string again = core::cp932::Encode(text);
        if (again.size() != bytes.size()) {
            std::abort();
        }
        core::Text strictAgain;
        if (again != bytes && (!StrictDecode(again, strictAgain) || strictAgain != text)) {
            std::abort();
        }
        if (core::cp932::Encode(core::cp932::Decode(again)) != again) {
            std::abort();
        }
    }
    return 0;
}
