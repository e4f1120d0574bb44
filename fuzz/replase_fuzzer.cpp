// RePlase on any target, pattern, replacement and flag, against the plain overwrite-and-rescan
// rule; a text past 32,767 characters raises overflow.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_text.h"
#include "fuzz/plain_steps.h"
#include "toollib/kespar_cmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const uint8_t flagPick = in.ConsumeIntegral<uint8_t>();
    // Bytes 0 to 99 give 0, 100 to 199 give -1, and the rest draw any 16-bit value. The reference
    // reverses only on exactly -1, so a flag such as 1 must behave like 0.
    const int16_t flag = flagPick < 100 ? 0 : flagPick < 200 ? -1 : in.ConsumeIntegral<int16_t>();
    const core::Text oldText = fuzzing::TextFrom(in, 8);
    const core::Text newText = fuzzing::TextFrom(in, 8);
    const core::Text target = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 64));
    toollib::KesparCmd k;
    const auto routine =
        fuzzing::Run<core::Text>([&] { return k.RePlase(target, oldText, newText, flag); });
    fuzzing::Outcome<core::Text> reference;
    // A target of 32767 characters still gets a result; 32768 must raise overflow. The value then
    // stays empty on both sides, since Run assigns nothing when the call throws.
    if (target.size() > 32767) {
        reference.error = core::kOverflow;
    } else {
        reference.value = fuzzing::PlainRePlase(target, oldText, newText, flag == -1);
    }
    fuzzing::Agree(routine, reference);
    return 0;
}
