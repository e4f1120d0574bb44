// ChangeDate on any mode, date text and separator: a result or a raised error, nothing else.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "fuzz/fuzz_text.h"
#include "toollib/kespar_cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int32_t mode =
        in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(5, 9) : in.ConsumeIntegral<int32_t>();
    const core::Text mask = fuzzing::TextFrom(in, 3);
    const core::Text date = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 40));
    try {
        toollib::KesparCmd k;
        (void)k.ChangeDate(mode, date, mask);
    } catch (const core::RuntimeError&) {
    }
    return 0;
}
