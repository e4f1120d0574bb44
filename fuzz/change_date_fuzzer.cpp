// ChangeDate on any mode, date text and separator against its five steps written out: the
// template, the clean-up (spaces trimmed, separators erased one occurrence at a time from the
// start, each removal's position counted in 16 bits), the normalisation to eight characters,
// the output form and the template filled from the right. Year digits are read by the
// library's strict reading without exponents or "&H", the forms the routine leaves to it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/numbers.h"
#include "fuzz/fuzz_text.h"
#include "fuzz/plain_steps.h"
#include "toollib/kespar_cmd.h"

namespace {

// EraseString's loop: for each character of the set, its first occurrence is removed as long as
// there is one; an occurrence's position at its removal is its place in the text as it stands.
core::Text PlainEraseCounted(const core::Text& text, const core::Text& set) {
    core::Text t = text;
    for (const char16_t c : set) {
        core::Text kept;
        size_t removed = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != c) {
                kept += t[i];
                continue;
            }
            if (i - removed + 1 > 32767) {
                throw core::RuntimeError(core::kOverflow);
            }
            ++removed;
        }
        t = kept;
    }
    return t;
}

double Year(const core::Text& digits) {
    if (digits.find_first_of(u"eE&") != core::Text::npos) {
        throw core::RuntimeError(core::kTypeMismatch);
    }
    return core::RoundHalfEven(core::StrictNumber(digits));
}

core::Text PlainChangeDate(int32_t mode, const core::Text& date, const core::Text& mask) {
    core::Text templ;
    if (!mask.empty()) {
        templ = (mode == 7 ? u"@@@" : mode == 8 ? u"@@@@" : u"@@") + mask + u"@@" + mask + u"@@";
    }
    core::Text s = date;
    while (!s.empty() && s.front() == u' ') {
        s.erase(0, 1);
    }
    while (!s.empty() && s.back() == u' ') {
        s.pop_back();
    }
    core::Text t = PlainEraseCounted(s, u"-/･");
    if (t.size() == 6) {
        t = (Year(t.substr(0, 2)) <= 50 ? u"20" : u"19") + t;
    } else if (t.size() == 7) {
        t = (t[0] == u'1' ? u"20" : u"19") + t.substr(1);
    } else {
        while (t.size() < 8) {
            t = u"0" + t;
        }
        t = t.substr(t.size() - 8);
    }
    core::Text out;
    if (mode == 6) {
        out = t.substr(2);
    } else if (mode == 7) {
        out = (t[0] == u'1' ? u"0" : u"1") + t.substr(2);
    } else if (mode == 8) {
        out = t;
    } else {
        const double era = core::RoundHalfEven(Year(t.substr(0, 4)) - 1988);
        const std::string digits = std::to_string(static_cast<long long>(era));
        out = core::Text(digits.begin(), digits.end()) + t.substr(4);
    }
    if (templ.empty()) {
        return out;
    }
    // A template's text is never cut: characters beyond its places stand in front of it.
    core::Text result = templ;
    size_t next = out.size();
    for (size_t i = result.size(); i-- > 0;) {
        if (result[i] == u'@') {
            result[i] = next > 0 ? out[--next] : u' ';
        }
    }
    return out.substr(0, next) + result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int32_t mode =
        in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(5, 9) : in.ConsumeIntegral<int32_t>();
    const core::Text mask = fuzzing::TextFrom(in, 3);
    const core::Text date = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 40));
    toollib::KesparCmd k;
    fuzzing::Agree(fuzzing::Run<core::Text>([&] { return k.ChangeDate(mode, date, mask); }),
                   fuzzing::Run<core::Text>([&] { return PlainChangeDate(mode, date, mask); }));
    return 0;
}
