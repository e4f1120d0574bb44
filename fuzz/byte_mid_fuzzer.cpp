// ByteMid on any text, start and count, against its steps counted with each character's width
// from converting it alone: the start is the character after which the count reaches StartPos,
// then characters are taken while their count stays below ByteNum, the one that reaches it
// included. A text past 32,767 characters, or a running count past 32,767, raises overflow.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_text.h"
#include "fuzz/plain_steps.h"
#include "toollib/kespar_cmd.h"

namespace {

fuzzing::Outcome<core::Text> PlainByteMid(const core::Text& text, int start, int count) {
    fuzzing::Outcome<core::Text> o;
    if (text.size() > 32767) {
        o.error = core::kOverflow;
        return o;
    }
    int bytes = 0;
    size_t first = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        bytes += fuzzing::PlainWidth(text[i]);
        if (bytes > 32767) {
            o.error = core::kOverflow;
            return o;
        }
        if (bytes >= start) {
            first = i;
            break;
        }
    }
    const core::Text tail = text.substr(first);
    if (count <= 0) {
        o.value = tail;
        return o;
    }
    bytes = 0;
    for (const char16_t c : tail) {
        bytes += fuzzing::PlainWidth(c);
        if (bytes > 32767) {
            o.error = core::kOverflow;
            return o;
        }
        o.value += c;
        if (bytes >= count) {
            break;
        }
    }
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto start = in.ConsumeIntegral<int16_t>();
    const auto count = in.ConsumeIntegral<int16_t>();
    const core::Text text = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 64));
    toollib::KesparCmd k;
    fuzzing::Agree(fuzzing::Run<core::Text>([&] { return k.ByteMid(text, start, count); }),
                   PlainByteMid(text, start, count));
    return 0;
}
