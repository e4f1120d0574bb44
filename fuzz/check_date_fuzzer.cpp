// CheckDate on any text against its eight steps written out: separators erased, the zero test,
// the century by length, today, the month and day checks, before or after. Numbers are read by
// the library's strict and lenient readings, whose forms the routine leaves to them.
#include <cstddef>
#include <cstdint>

#include "core/numbers.h"
#include "fuzz/fuzz_text.h"
#include "fuzz/plain_steps.h"
#include "platform/clock.h"
#include "toollib/kespar_cmd.h"

namespace {

int32_t Whole(const core::Text& s) {
    return core::ToInt32(core::StrictNumber(s));
}

int16_t PlainCheckDate(const core::Text& text) {
    core::Text s = fuzzing::PlainErase(text, u"-/･");
    int32_t a = Whole(s);
    const core::Date today = platform::CurrentClock().Today();
    const int32_t b = today.year * 10000 + today.month * 100 + today.day;
    if (a == 0) {
        return -3;
    }
    if (s.size() == 6) {
        s = (Whole(s.substr(0, 2)) <= 50 ? u"20" : u"19") + s;
        a = Whole(s);
    } else if (s.size() == 7) {
        s = (s[0] == u'1' ? u"20" : u"19") + s.substr(1);
        a = Whole(s);
    } else if (s.size() != 8) {
        return -2;
    }
    if (a == b) {
        return 1;
    }
    const double year = core::RoundHalfEven(core::LenientNumber(s.substr(0, 4)));
    const double month = core::RoundHalfEven(core::LenientNumber(s.substr(4, 2)));
    const double day = core::RoundHalfEven(core::LenientNumber(s.substr(6, 2)));
    double length = 31;
    if (month == 4 || month == 6 || month == 9 || month == 11) {
        length = 30;
    } else if (month == 2) {
        const double quarter = year / 4;
        length = quarter == static_cast<double>(static_cast<int64_t>(quarter)) ? 29 : 28;
    }
    if (month < 1 || month > 12 || day <= 0 || day > length) {
        return -1;
    }
    return a < b ? 2 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const core::Text date = fuzzing::MaybeLong(in, fuzzing::TextFrom(in, 24));
    toollib::KesparCmd k;
    fuzzing::Agree(fuzzing::Run<int16_t>([&] { return k.CheckDate(date); }),
                   fuzzing::Run<int16_t>([&] { return PlainCheckDate(date); }));
    return 0;
}
