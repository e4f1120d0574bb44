// ChangeNum on any mode, width and number text against its six steps written out: cleaning
// (blanks trimmed, commas erased, inner blanks to zeros by the plain RePlase rule, leading blanks
// and zeros dropped), the sign, the zero result, grouping from the right, the marks, the width.
#include <cstddef>
#include <cstdint>

#include "core/numbers.h"
#include "fuzz/fuzz_text.h"
#include "fuzz/plain_steps.h"
#include "toollib/kespar_cmd.h"

namespace {

core::Text DropLeading(core::Text s, const core::Text& chars) {
    while (!s.empty() && chars.find(s.front()) != core::Text::npos) {
        s.erase(0, 1);
    }
    return s;
}

core::Text PlainChangeNum(int32_t mode, int16_t length, const core::Text& text) {
    if (text.size() > 32767) {
        throw core::RuntimeError(core::kOverflow);
    }
    if (length < 0) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    core::Text s = text;
    while (!s.empty() && s.front() == u' ') {
        s.erase(0, 1);
    }
    while (!s.empty() && s.back() == u' ') {
        s.pop_back();
    }
    s = fuzzing::PlainErase(s, u",");
    s = fuzzing::PlainRePlase(s, u" ", u"0", false);
    // Lconv mode 3: blanks, then zeros turned to blanks, then all leading blanks go.
    s = DropLeading(DropLeading(DropLeading(s, u" "), u"0"), u" ");
    if (!s.empty() && s.front() == u'-') {
        s = u"-" + DropLeading(DropLeading(DropLeading(s.substr(1), u" "), u"0"), u" ");
    }
    if (core::LenientNumber(s) == 0) {
        if (mode == 4) {
            return core::Text(static_cast<size_t>(length), u' ');
        }
        if (length == 0) {
            throw core::RuntimeError(core::kInvalidCall);
        }
        return core::Text(static_cast<size_t>(length) - 1, u' ') + u"0";
    }
    core::Text g;
    const size_t n = s.size();
    if (n <= 3) {
        g = s;
    } else {
        for (size_t i = n; i >= 1; --i) {
            const size_t place = n - i + 1;
            g = (place % 3 == 0 ? core::Text(u",") + s[i - 1] : core::Text(1, s[i - 1])) + g;
        }
        if (!g.empty() && g.front() == u',') {
            g.erase(0, 1);
        }
        if (g.size() >= 2 && g[0] == u'-' && g[1] == u',') {
            g.erase(1, 1);
        }
    }
    if (!g.empty() && g.front() == u'-') {
        if (mode == 3) {
            g = g.substr(1) + u"-";
        }
    } else if (mode == 2) {
        g = u"\\" + g;
    } else if (mode == 3) {
        g += u"+";
    }
    const core::Text padded = core::Text(static_cast<size_t>(length), u' ') + g;
    return padded.substr(padded.size() - static_cast<size_t>(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int32_t mode = in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-1, 5)
                                          : in.ConsumeIntegral<int32_t>();
    const int16_t length = in.ConsumeBool() ? in.ConsumeIntegralInRange<int16_t>(-2, 24)
                                            : in.ConsumeIntegral<int16_t>();
    const core::Text number = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 32));
    toollib::KesparCmd k;
    fuzzing::Agree(fuzzing::Run<core::Text>([&] { return k.ChangeNum(mode, length, number); }),
                   fuzzing::Run<core::Text>([&] { return PlainChangeNum(mode, length, number); }));
    return 0;
}
