// CheckDate on any text: one of its six results or a raised error, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/errors.h"
#include "fuzz/fuzz_text.h"
#include "toollib/kespar_cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const core::Text date = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 24));
    int16_t result = 0;
    try {
        toollib::KesparCmd k;
        result = k.CheckDate(date);
    } catch (const core::RuntimeError&) {
        return 0;
    }
    if (result < -3 || result > 2) {
        std::abort();
    }
    return 0;
}
