// The byte routines, EraseString and RePlase on a text of 32,767 characters of mixed ASCII,
// half-width katakana and kanji, each beside the naive way of doing the same work: one iconv
// conversion per character for the byte widths, and the remove-the-first-and-search-again
// loop for EraseString, the compare-and-overwrite scan for RePlase.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <stdexcept>

#include "core/text.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;

constexpr size_t kChars = 32767;

// ASCII, half-width katakana, kanji and hiragana in turn.
const Text& MixedText() {
    // Built once, on the first call, which the benchmarks make before their timed loops. Whole
    // patterns are appended until the text is long enough, then the cut to kChars may fall inside
    // the last one.
    static const Text text = [] {
        const Text pattern = u"Event ｲﾍﾞﾝﾄ 誕生日の予定 abc ｶﾀｶﾅ 未登録 ";
        Text t;
        while (t.size() < kChars) {
            t += pattern;
        }
        t.resize(kChars);
        return t;
    }();
    return text;
}

// The longest start of the mixed text that a 16-bit byte count still holds: 32,767
// characters of this mix are more than 32,767 bytes, which ByteLen reports as an overflow.
const Text& MixedBytes() {
    static const Text text = [] {
        toollib::KesparCmd k;
        const Text& all = MixedText();
        // The limit is 32,766 and not 32,767 because the character that reaches the limit is kept
        // whole, as NaiveByteLeft shows: a double-byte character starting after 32,765 bytes
        // brings the count to 32,767, the largest a signed 16-bit number holds.
        return k.ByteLeft(all, 32766).size() < all.size() ? k.ByteLeft(all, 32766) : all;
    }();
    return text;
}

// The same mix with every third character one of the three date separators.
const Text& TextWithSeparators() {
    static const Text text = [] {
        const Text& mixed = MixedText();
        const Text separators = u"-/･";
        Text t = mixed;
        for (size_t i = 2; i < t.size(); i += 3) {
            // Index 2 gives separator 0, index 5 separator 1, index 8 separator 2, and index 11
            // starts again at 0.
            t[i] = separators[(i / 3) % 3];
        }
        return t;
    }();
    return text;
}

// Owns one open converter and asks it for the byte width of single UTF-16 units. Copying is
// deleted because two owners would close the same descriptor twice.
class PerCharacterIconv {
public:
    PerCharacterIconv() : cd_(iconv_open("CP932", "UTF-16LE")) {
        // When the constructor throws, the destructor does not run, so iconv_close never sees the
        // invalid descriptor.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("no CP932 converter");
        }
    }
    ~PerCharacterIconv() { iconv_close(cd_); }
    PerCharacterIconv(const PerCharacterIconv&) = delete;
    PerCharacterIconv& operator=(const PerCharacterIconv&) = delete;

    int Width(char16_t unit) {
        // UTF-16LE wants the low byte first: U+3042 goes in as 0x42, 0x30.
        char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        char out[8];
        char* inp = in;
        char* outp = out;
        size_t inLeft = 2;
        size_t outLeft = sizeof out;
        // Puts the converter back into its initial state, so that nothing from an earlier unit,
        // failed or not, affects this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            return 1; // the replacement "?"
        }
        // The bytes written are the buffer size less what is left: 8 - 6 = 2 for a double-byte
        // character.
        return sizeof out - outLeft == 2 ? 2 : 1;
    }

private:
    iconv_t cd_;
};

int NaiveByteLen(PerCharacterIconv& conv, const Text& s) {
    int count = 0;
    for (char16_t c : s) {
        count += conv.Width(c);
    }
    return count;
}

// The unit is appended before the count is tested, so the one that reaches or crosses pos is kept
// whole: pos 3 on two kanji returns both, 4 bytes. A pos of 0 or less still returns the first unit
// of a text that is not empty.
Text NaiveByteLeft(PerCharacterIconv& conv, const Text& s, int pos) {
    Text out;
    int count = 0;
    for (char16_t c : s) {
        count += conv.Width(c);
        out.push_back(c);
        if (count >= pos) {
            break;
        }
    }
    return out;
}

// Byte positions count from 1, and the result starts with the character that covers byte start.
// With widths 1, 2, 1 and start 3 the counts run 1, 3, so it begins at the second character. A
// start past the end gives an empty text.
Text NaiveByteMid(PerCharacterIconv& conv, const Text& s, int start, int bytes) {
    int count = 0;
    size_t i = 0;
    for (; i < s.size(); ++i) {
        count += conv.Width(s[i]);
        if (count >= start) {
            break;
        }
    }
    return NaiveByteLeft(conv, i < s.size() ? s.substr(i) : Text(), bytes);
}

// Each search starts again at the front and each erase moves the tail down, so the time grows with
// the square of the length when many characters match. The text is taken by value, which leaves
// the caller's copy whole.
Text LiteralErase(Text t, const Text& set) {
    for (char16_t c : set) {
        for (size_t p = t.find(c); p != Text::npos; p = t.find(c)) {
            t.erase(p, 1);
        }
    }
    return t;
}

// Overwrites in place, so positions stay fixed during the scan, and the padding NULs are taken out
// at the end. The scan goes on at the next character, inside what was just written, so a
// replacement can take part in a later match.
Text LiteralRePlase(const Text& target, const Text& oldStr, const Text& newStr) {
    Text w = target;
    const size_t n = oldStr.size();
    const Text rep = newStr + Text(2, u'\0');
    for (size_t i = 0; i < w.size(); ++i) {
        if (w.compare(i, n, oldStr) == 0) {
            // At most newStr plus two NULs is written, and no more than the match is long. Ten old
            // characters replaced by "0" give min(10, 3) = 3: three are overwritten and the other
            // seven stay in the result. A newStr longer than the match is cut to its length.
            const size_t count = std::min({n, rep.size(), w.size() - i});
            w.replace(i, count, rep, 0, count);
        }
    }
    // Removes the padding, and with it NULs that were in the target from the start.
    return LiteralErase(w, Text(1, u'\0'));
}

void BM_ByteLen(benchmark::State& state) {
    toollib::KesparCmd k;
    const Text& s = MixedBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(k.ByteLen(s));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.size()));
}

void BM_ByteLen_NaiveIconv(benchmark::State& state) {
    // Opened outside the timed loop, so only the conversions are measured.
    PerCharacterIconv conv;
    const Text& s = MixedBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(NaiveByteLen(conv, s));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.size()));
}

void BM_ByteLeft(benchmark::State& state) {
    toollib::KesparCmd k;
    const Text& s = MixedText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(k.ByteLeft(s, 32000));
    }
}

void BM_ByteLeft_NaiveIconv(benchmark::State& state) {
    PerCharacterIconv conv;
    const Text& s = MixedText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(NaiveByteLeft(conv, s, 32000));
    }
}

void BM_ByteMid(benchmark::State& state) {
    toollib::KesparCmd k;
    const Text& s = MixedText();
    for (auto _ : state) {
        // Starting at byte 12,000 and taking 20,000 ends near byte 32,000, about as far into the
        // text as the ByteLeft benchmarks read.
        benchmark::DoNotOptimize(k.ByteMid(s, 12000, 20000));
    }
}

void BM_ByteMid_NaiveIconv(benchmark::State& state) {
    PerCharacterIconv conv;
    const Text& s = MixedText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(NaiveByteMid(conv, s, 12000, 20000));
    }
}

void BM_EraseString(benchmark::State& state) {
    toollib::KesparCmd k;
    const Text& s = TextWithSeparators();
    for (auto _ : state) {
        benchmark::DoNotOptimize(k.EraseString(s, u"-/･"));
    }
}

void BM_EraseString_LiteralLoop(benchmark::State& state) {
    const Text& s = TextWithSeparators();
    for (auto _ : state) {
        // LiteralErase takes its text by value, so the copy made on every pass is part of the
        // measured time.
        benchmark::DoNotOptimize(LiteralErase(s, u"-/･"));
    }
}

void BM_RePlase(benchmark::State& state) {
    toollib::KesparCmd k;
    const Text& s = MixedText();
    // Argument 1 picks the single blank, which occurs several times in each pattern; any other
    // argument picks the long text, found once per whole pattern.
    const Text oldStr = state.range(0) == 1 ? Text(u" ") : Text(u"誕生日の予定 abc");
    for (auto _ : state) {
        benchmark::DoNotOptimize(k.RePlase(s, oldStr, u"0"));
    }
}

void BM_RePlase_LiteralScan(benchmark::State& state) {
    const Text& s = MixedText();
    const Text oldStr = state.range(0) == 1 ? Text(u" ") : Text(u"誕生日の予定 abc");
    for (auto _ : state) {
        benchmark::DoNotOptimize(LiteralRePlase(s, oldStr, u"0"));
    }
}

} // namespace

BENCHMARK(BM_ByteLen);
BENCHMARK(BM_ByteLen_NaiveIconv);
BENCHMARK(BM_ByteLeft);
BENCHMARK(BM_ByteLeft_NaiveIconv);
BENCHMARK(BM_ByteMid);
BENCHMARK(BM_ByteMid_NaiveIconv);
BENCHMARK(BM_EraseString);
BENCHMARK(BM_EraseString_LiteralLoop);
BENCHMARK(BM_RePlase)->Arg(1)->Arg(12);
BENCHMARK(BM_RePlase_LiteralScan)->Arg(1)->Arg(12);
