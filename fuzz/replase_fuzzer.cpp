// RePlase on any target, pattern, replacement and flag: a result or a raised error, and it
// ends (a hang is a fault as much as a crash).
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "fuzz/fuzz_text.h"
#include "toollib/kespar_cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const uint8_t flagPick = in.ConsumeIntegral<uint8_t>();
    const int16_t flag = flagPick < 100 ? 0 : flagPick < 200 ? -1 : in.ConsumeIntegral<int16_t>();
    const core::Text oldText = fuzzing::TextFrom(in, 8);
    const core::Text newText = fuzzing::TextFrom(in, 8);
    const core::Text target = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 64));
    try {
        toollib::KesparCmd k;
        (void)k.RePlase(target, oldText, newText, flag);
    } catch (const core::RuntimeError&) {
    }
    return 0;
}
