// Number formatting, code conversion and date checks on texts from 1,024 to 32,767
// characters: each routine's time must grow in step with the length.
#include <benchmark/benchmark.h>

#include "core/text.h"
#include "tests/support/fake_clock.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;

// Runs through 1 to 9 and never gives a zero: 11 characters are "12345678912".
Text Digits(size_t n) {
    Text t;
    t.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        t.push_back(static_cast<char16_t>(u'1' + i % 9));
    }
    return t;
}

// Blanks around, commas and inner blanks: every cleaning step has work to do.
Text Untidy(size_t n) {
    Text t = u"  -00";
    // Stops two short of n to leave room for the closing blanks, so the length is exactly n for n
    // of 7 or more.
    while (t.size() + 2 < n) {
        const size_t i = t.size();
        // The comma test comes first: position 14 gets a comma, 22 a blank, and 77, a multiple of
        // both 7 and 11, a comma.
        t.push_back(i % 7 == 0 ? u',' : (i % 11 == 0 ? u' ' : static_cast<char16_t>(u'1' + i % 9)));
    }
    t += u"  ";
    return t;
}

// The input is built once by the caller and must be range(0) characters long, since that number is
// reported as N for the complexity fit and, at two bytes per UTF-16 unit, as the bytes processed.
void Run(benchmark::State& state, const std::function<void(const Text&)>& f, const Text& input) {
    for (auto _ : state) {
        f(input);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}

toollib::KesparCmd& Lib() {
    static toollib::KesparCmd k;
    return k;
}

void BM_ChangeNum_Digits(benchmark::State& state) {
    Run(
        state, [](const Text& t) { benchmark::DoNotOptimize(Lib().ChangeNum(0, 20, t)); },
        Digits(static_cast<size_t>(state.range(0))));
}

void BM_ChangeNum_Untidy(benchmark::State& state) {
    Run(
        state, [](const Text& t) { benchmark::DoNotOptimize(Lib().ChangeNum(3, 20, t)); },
        Untidy(static_cast<size_t>(state.range(0))));
}

void BM_ChangeNum_Zeros(benchmark::State& state) {
    Run(
        state, [](const Text& t) { benchmark::DoNotOptimize(Lib().ChangeNum(0, 20, t)); },
        Text(static_cast<size_t>(state.range(0)), u'0'));
}

// Half blanks, then zeros, then one digit, n in total: 1,024 gives 512 blanks, 511 zeros and the
// "7".
void BM_Lconv_JustifyBlanksZeros(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    Run(
        state, [](const Text& t) { benchmark::DoNotOptimize(Lib().Lconv(3, t)); },
        Text(n / 2, u' ') + Text(n - n / 2 - 1, u'0') + u"7");
}

void BM_Lconv_FillOrZero(benchmark::State& state) {
    Run(
        state, [](const Text& t) { benchmark::DoNotOptimize(Lib().Lconv(4, t)); },
        Text(static_cast<size_t>(state.range(0)), u' '));
}

void BM_Lconv_SuppressOrZero(benchmark::State& state) {
    Run(
        state, [](const Text& t) { benchmark::DoNotOptimize(Lib().Lconv(5, t)); },
        Text(static_cast<size_t>(state.range(0)), u'0'));
}

// n must be at least 4, or the unsigned n - 4 wraps round to a huge length; the shortest run here
// is 1,024.
void BM_CodeConv(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    Run(
        state, [](const Text& t) { benchmark::DoNotOptimize(Lib().CodeConv(3, 0, t)); },
        u"82A0" + Text(n - 4, u'F'));
}

void BM_CheckDate_Separators(benchmark::State& state) {
    testing_support::FakeClock clock;
    const auto n = static_cast<size_t>(state.range(0));
    Text t = u"2000";
    // Fills the middle with the three separators in turn and keeps four places for the month and
    // day, so the text is n long and its digits alone read 20000124.
    for (size_t i = 0; t.size() + 4 < n; ++i) {
        t.push_back(i % 3 == 0 ? u'/' : (i % 3 == 1 ? u'-' : u'･'));
    }
    t += u"0124";
    Run(
        state, [](const Text& s) { benchmark::DoNotOptimize(Lib().CheckDate(s)); }, t);
}

// The zeros take n - 8 places before the eight digits of the date, so n must not be below 8.
void BM_CheckDate_LeadingZeros(benchmark::State& state) {
    testing_support::FakeClock clock;
    const auto n = static_cast<size_t>(state.range(0));
    Run(
        state, [](const Text& s) { benchmark::DoNotOptimize(Lib().CheckDate(s)); },
        Text(n - 8, u'0') + u"20000124");
}

// Runs the powers of two from 1,024 to 16,384 and then 32,767 itself, and fits the times to a
// straight line; the reported RMS shows how far they stray from it.
#define SORA_LENGTHS(name)                                                                         \
    BENCHMARK(name)->RangeMultiplier(2)->Range(1024, 32767)->Complexity(benchmark::oN)

SORA_LENGTHS(BM_ChangeNum_Digits);
SORA_LENGTHS(BM_ChangeNum_Untidy);
SORA_LENGTHS(BM_ChangeNum_Zeros);
SORA_LENGTHS(BM_Lconv_JustifyBlanksZeros);
SORA_LENGTHS(BM_Lconv_FillOrZero);
SORA_LENGTHS(BM_Lconv_SuppressOrZero);
SORA_LENGTHS(BM_CodeConv);
SORA_LENGTHS(BM_CheckDate_Separators);
SORA_LENGTHS(BM_CheckDate_LeadingZeros);

} // namespace
