// ByteMid on any text, start and count: a result or a raised error; the result is always a run
// of the text's own characters, never longer in bytes than the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/errors.h"
#include "fuzz/fuzz_text.h"
#include "toollib/kespar_cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto start = in.ConsumeIntegral<int16_t>();
    const auto count = in.ConsumeIntegral<int16_t>();
    const core::Text text = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 64));
    toollib::KesparCmd k;
    core::Text part;
    try {
        part = k.ByteMid(text, start, count);
    } catch (const core::RuntimeError&) {
        return 0;
    }
    if (part.size() > text.size() || (text.size() < 4096 && text.find(part) == core::Text::npos)) {
        std::abort();
    }
    return 0;
}
