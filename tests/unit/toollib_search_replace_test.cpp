/*
 * Checks the text search and replacement helpers of KesparCmd, above all RePlase, which overwrites
 * inside the text instead of inserting. LiteralRePlase is a slow, plain model of that scan: the
 * table proves the model and the real method against results written by hand, then random and long
 * texts compare the two. The later tests cover the searches that return a position counted from 1,
 * and the cut at the first NUL. Results and lengths at the edge of 16 bits are tried for most of
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/errors.h"
#include "tests/support/error_of.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;

using testing_support::ErrorOf;

// Converts character by character and writes each NUL as a visible mark, since a raw NUL would be
// hard to see in a failure message.
std::string Shown(const Text& t) {
    std::string s;
    for (char16_t c : t) {
        s += c == 0 ? std::string("<NUL>") : core::ToUtf8(Text(1, c));
    }
    return s;
}

// The scan as described: every window compared and overwritten in place, in order.
Text LiteralRePlase(const Text& target, const Text& oldStr, const Text& newStr, int16_t flag) {
    Text w = target;
    const size_t n = oldStr.size();
    const size_t L = w.size();
    // The two NULs wipe up to two characters left over when the new text is shorter. Replacing
    // "bcde" by nothing in "abcdef" wipes b and c only, so "adef" remains.
    const Text rep = newStr + Text(2, u'\0');
    // The index moves by one even after a hit, so text just written is compared again: with "ab"
    // to "xa", "abbb" becomes "xabb", "xxab" and then "xxxa".
    for (size_t i = 0; i < L; ++i) {
        // Near the end the window is shorter than the old text. It can then never match, which
        // makes it a hit when the flag is -1.
        const Text window = w.substr(i, n);
        const bool hit = flag == -1 ? window != oldStr : window == oldStr;
        if (hit) {
            // Never writes past the window, the padded new text or the end of the target, so the
            // length stays the same during the scan. For empty old text the count is 0 and a hit
            // changes nothing.
            const size_t count = std::min({n, rep.size(), L - i});
            w.replace(i, count, rep.substr(0, count));
        }
    }
    Text out;
    // Drops every NUL, both the padding written above and those already in the target.
    for (char16_t c : w) {
        if (c != 0) {
            out.push_back(c);
        }
    }
    return out;
}

TEST(RePlase, OverwritesInPlace) {
    toollib::KesparCmd k;
    struct Row {
        const char* name;
        Text target, oldStr, newStr;
        int16_t flag;
        Text want;
    };
    const Row rows[] = {
        {"space_to_zero", u"1 2", u" ", u"0", 0, u"102"},
        {"no_hit", u"123", u" ", u"0", 0, u"123"},
        {"shorter_by_one", u"aXXb", u"XX", u"Y", 0, u"aYb"},
        {"empty_new", u"aXXb", u"XX", u"", 0, u"ab"},
        {"longer_new_cut", u"aXXb", u"XX", u"ZZZ", 0, u"aZZb"},
        {"filler_blocks_overlap", u"aaa", u"aa", u"b", 0, u"ba"},
        {"three_shorter_keeps_rest", u"abcdef", u"bcde", u"", 0, u"adef"},
        {"reversed_keeps_matches", u"abcb", u"b", u"", -1, u"bb"},
        {"reversed_overwrites_others", u"abcb", u"b", u"*", -1, u"*b*b"},
        {"flag_other_than_minus_one_is_normal", u"abcb", u"b", u"*", 1, u"a*c*"},
        {"nul_removed", Text(u"a\0b\0", 4), u"zz", u"y", 0, u"ab"},
        {"empty_old_never_hits", Text(u"a\0b", 3), u"", u"x", 0, u"ab"},
        {"empty_old_reversed", u"ab", u"", u"x", -1, u"ab"},
        {"empty_target", u"", u"a", u"b", -1, u""},
        {"written_text_hits_again", u"abbb", u"ab", u"xa", 0, u"xxxa"},
        {"reversed_tail_windows", u"abab", u"ab", u"Z", -1, u"aZZZ"},
        {"kanji", u"未登録未登録", u"登録", u"済", 0, u"未済未済"},
    };
    for (const Row& r : rows) {
        const Text got = k.RePlase(r.target, r.oldStr, r.newStr, r.flag);
        EXPECT_EQ(got, r.want) << r.name << ": " << Shown(got);
        // Holds the model to the hand-written results too; without this the random comparison
        // below could agree on a shared mistake.
        EXPECT_EQ(LiteralRePlase(r.target, r.oldStr, r.newStr, r.flag), r.want) << r.name;
    }
}

TEST(RePlase, SameAsTheLiteralScanOnRandomTexts) {
    toollib::KesparCmd k;
    // The fixed seed makes every run try the same texts, so a failure can be repeated.
    std::mt19937 rng(11);
    // Three characters only, so that matches, overlaps and chains of hits are frequent. The length
    // is given because the literal would otherwise end before the NUL.
    const Text alphabet(u"ab\0", 3);
    auto random = [&](size_t maxLen) {
        Text t;
        for (size_t i = rng() % (maxLen + 1); i > 0; --i) {
            t.push_back(alphabet[rng() % alphabet.size()]);
        }
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const Text target = random(14);
        const Text oldStr = random(4);
        const Text newStr = random(5);
        const int16_t flag = rng() % 2 ? -1 : 0;
        // ASSERT stops at the first difference instead of reporting thousands of rounds.
        ASSERT_EQ(k.RePlase(target, oldStr, newStr, flag),
                  LiteralRePlase(target, oldStr, newStr, flag))
            << Shown(target) << " | " << Shown(oldStr) << " | " << Shown(newStr) << " | " << flag;
    }
}

TEST(RePlase, LongTexts) {
    toollib::KesparCmd k;
    // A chain of hits, each made by the one before, across the whole text.
    const Text target = u"abcdefgh" + Text(3000, u'h');
    const Text oldStr = u"abcdefgh";
    // Each replacement writes "abcdefg" one place further on, and the h that follows completes the
    // old text again, so every hit creates the next.
    const Text newStr = u"Xabcdefg";
    EXPECT_EQ(k.RePlase(target, oldStr, newStr), LiteralRePlase(target, oldStr, newStr, 0));
    EXPECT_EQ(k.RePlase(Text(32767, u' '), u" ", u"0"), Text(32767, u'0'));
    EXPECT_EQ(ErrorOf([&] { k.RePlase(Text(32768, u' '), u" ", u"0"); }), 6);
}

TEST(InStrChar, FirstCharacterOfTheSet) {
    toollib::KesparCmd k;
    struct Row {
        Text target, set;
        int16_t want;
    };
    // The order within the set does not matter: "cb" finds the b of "abc" at 2, because the target
    // is scanned from its start. 0 means that no character was found, and positions count
    // characters, not bytes.
    const Row rows[] = {{u"C:\\Data", u"\\:", 2}, {u"abc", u"xyz", 0}, {u"", u"a", 0},
                        {u"abc", u"", 0},         {u"abc", u"cb", 2},  {u"ソ表\\", u"\\", 3},
                        {u"Ａa", u"a", 2}};
    for (const Row& r : rows) {
        EXPECT_EQ(k.InStrChar(r.target, r.set), r.want) << core::ToUtf8(r.target);
    }
    EXPECT_EQ(k.InStrChar(Text(32766, u'a') + u"b", u"b"), 32767);
    EXPECT_EQ(ErrorOf([&] { k.InStrChar(Text(32768, u'a'), u"a"); }), 6);
}

TEST(SearchCtrlCode, FirstControlCharacter) {
    toollib::KesparCmd k;
    struct Row {
        const char* name;
        Text text;
        int16_t want;
    };
    // Without a control character the result is the length plus 1, so "ABC" gives 4 and empty text
    // gives 1. A caller can take the result minus 1 as the length of the clean part in both cases.
    const Row rows[] = {
        {"carriage_return", u"AB\r", 3},
        {"none", u"ABC", 4},
        {"empty", u"", 1},
        {"nul", Text(u"A\0B", 3), 2},
        {"unit_separator", u"AB\x1f", 3},
        {"space_is_text", u" ", 2},
        {"delete_is_text", u"\x7f", 2},
        {"double_byte_is_text", u"未登録\t", 4},
        {"halfwidth_kana_is_text", u"ｱ\n", 2},
        {"missing_char_is_text", u"한\n", 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(k.SearchCtrlCode(r.text), r.want) << r.name;
    }
    EXPECT_EQ(k.SearchCtrlCode(Text(32766, u'a')), 32767);
    // The length plus 1 no longer fits 16 bits.
    EXPECT_EQ(ErrorOf([&] { k.SearchCtrlCode(Text(32767, u'a')); }), 6);
    // As long as the text that just overflowed, but the control character at the end is found at
    // 32767, which still fits.
    EXPECT_EQ(k.SearchCtrlCode(Text(32766, u'a') + u"\r"), 32767);
}

TEST(StripTerminator, CutsAtTheFirstNul) {
    toollib::KesparCmd k;
    // The length 7 keeps both NULs in the input; the text between them must go as well, not just
    // the NUL at the end.
    EXPECT_EQ(k.StripTerminator(Text(u"ABC\0DE\0", 7)), u"ABC");
    EXPECT_EQ(k.StripTerminator(u"ABC"), u"ABC");
    EXPECT_EQ(k.StripTerminator(Text(u"\0ABC", 4)), u"");
    EXPECT_EQ(k.StripTerminator(u""), u"");
    EXPECT_EQ(ErrorOf([&] { k.StripTerminator(Text(32768, u'a')); }), 6);
}

} // namespace
