// ChangeNum on any mode, width and number text: a result or a raised error, nothing else.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "fuzz/fuzz_text.h"
#include "toollib/kespar_cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int32_t mode = in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-1, 5)
                                          : in.ConsumeIntegral<int32_t>();
    const int16_t length = in.ConsumeBool() ? in.ConsumeIntegralInRange<int16_t>(-2, 24)
                                            : in.ConsumeIntegral<int16_t>();
    const core::Text number = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 32));
    try {
        toollib::KesparCmd k;
        (void)k.ChangeNum(mode, length, number);
    } catch (const core::RuntimeError&) {
    }
    return 0;
}
