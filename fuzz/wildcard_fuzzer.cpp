// WildcardMatch on any pattern and name against a plain table matcher: m[i][j] tells whether
// the first i pattern characters take the first j name characters ("*" any run, "?" any one,
// others equal after the case fold), and a pattern ending in ".*" also takes a name without
// a dot by what precedes it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/cp932.h"
#include "fuzz/fuzz_text.h"
#include "fuzz/plain_steps.h"
#include "platform/files.h"

namespace {

bool PlainMatch(const core::Text& p, const core::Text& n) {
    std::vector<std::vector<bool>> m(p.size() + 1, std::vector<bool>(n.size() + 1, false));
    m[0][0] = true;
    for (size_t i = 1; i <= p.size(); ++i) {
        for (size_t j = 0; j <= n.size(); ++j) {
            if (p[i - 1] == u'*') {
                m[i][j] = m[i - 1][j] || (j > 0 && m[i][j - 1]);
            } else if (j > 0) {
                const bool same = p[i - 1] == u'?' || core::cp932::FoldCase(p[i - 1]) ==
                                                          core::cp932::FoldCase(n[j - 1]);
                m[i][j] = same && m[i - 1][j - 1];
            }
        }
    }
    return m[p.size()][n.size()];
}

bool PlainWildcard(const core::Text& p, const core::Text& n) {
    if (PlainMatch(p, n)) {
        return true;
    }
    return p.size() >= 2 && p.substr(p.size() - 2) == u".*" && n.find(u'.') == core::Text::npos &&
           PlainMatch(p.substr(0, p.size() - 2), n);
}

// Names and patterns from few letters, so that matches are common: wildcards, a dot, letters
// in both cases and widths, and now and then any unit.
core::Text From(FuzzedDataProvider& in, size_t most) {
    static constexpr char16_t kLetters[] = u"*?.aAbBｂＢ*?.xα";
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, most);
    core::Text t;
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        const uint8_t pick = in.ConsumeIntegral<uint8_t>();
        t += pick < 240 ? kLetters[pick % (std::size(kLetters) - 1)]
                        : in.ConsumeIntegral<char16_t>();
    }
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const core::Text pattern = From(in, 24);
    const core::Text name = From(in, 40);
    fuzzing::Outcome<int> routine{platform::WildcardMatch(pattern, name) ? 1 : 0, 0};
    fuzzing::Outcome<int> reference{PlainWildcard(pattern, name) ? 1 : 0, 0};
    if (!(routine == reference)) {
        std::fprintf(stderr, "pattern [%s] name [%s]\n", core::ToUtf8(pattern).c_str(),
                     core::ToUtf8(name).c_str());
    }
    fuzzing::Agree(routine, reference);
    return 0;
}
