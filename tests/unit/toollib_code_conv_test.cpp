/*
 * Checks CodeConv, which rewrites one double-byte character between row-cell, JIS, EUC and
 * Shift-JIS notation, each given as four characters of text. A table covers ordinary characters,
 * the edges of the Shift-JIS layout and results for input out of range. A nested loop then takes
 * every cell of the 94 by 94 grid through all notations and back, so the formulas are also checked
 * against each other. The last test covers input whose halves are not numbers, which raises a type
 * mismatch instead of returning text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/errors.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;

// from and to take 0 for row-cell, 1 for JIS, 2 for EUC and 3 for Shift-JIS. Other values occur in
// the table on purpose: an unknown source reads as row 0 cell 0, an unknown target gives empty
// text.
struct Row {
    const char* name;
    int32_t from;
    int32_t to;
    Text code;
    Text out;
};

TEST(CodeConv, Conversions) {
    // Worked case: 82A0 has the second lead byte and a trail from 9F up, so it is row 4, cell 2.
    // JIS adds hex 20 to each number (2422) and EUC adds A0 (A4A2). Trail 7F is skipped, which
    // makes 8180 cell 64, and leads jump from 9F to E0 between rows 62 and 63. Numbers out of
    // range are not rejected: JIS 1F10 gives -1 and -16, written "-01-16".
    const Row rows[] = {
        {"a_sjis_to_rowcell", 3, 0, u"82A0", u"0402"},
        {"a_sjis_to_jis", 3, 1, u"82A0", u"2422"},
        {"a_sjis_to_euc", 3, 2, u"82A0", u"A4A2"},
        {"a_sjis_to_sjis", 3, 3, u"82A0", u"82A0"},
        {"a_rowcell_to_sjis", 0, 3, u"0402", u"82A0"},
        {"a_jis_to_sjis", 1, 3, u"2422", u"82A0"},
        {"a_euc_to_sjis", 2, 3, u"A4A2", u"82A0"},
        {"a_euc_lower_case", 2, 1, u"a4a2", u"2422"},
        {"a_sjis_lower_case", 3, 0, u"82a0", u"0402"},
        {"a_extra_characters_ignored", 3, 0, u"82A0XYZ", u"0402"},
        {"a_rowcell_to_jis", 0, 1, u"0402", u"2422"},
        {"a_jis_to_euc", 1, 2, u"2422", u"A4A2"},
        {"a_euc_to_rowcell", 2, 0, u"A4A2", u"0402"},
        {"a_jis_to_rowcell", 1, 0, u"2422", u"0402"},
        {"a_rowcell_to_euc", 0, 2, u"0402", u"A4A2"},
        {"a_rowcell_to_rowcell", 0, 0, u"0402", u"0402"},
        {"a_euc_to_euc", 2, 2, u"A4A2", u"A4A2"},
        {"a_jis_to_jis", 1, 1, u"2422", u"2422"},
        {"a_odd_row_first_half", 3, 0, u"8140", u"0101"},
        {"a_trail_80", 3, 0, u"8180", u"0164"},
        {"ideographic_space_row1", 0, 3, u"0101", u"8140"},
        {"row1_cell64_skips_7F", 0, 3, u"0164", u"8180"},
        {"row2_cell1", 0, 3, u"0201", u"819F"},
        {"row2_cell94", 0, 3, u"0294", u"81FC"},
        {"a_sjis_trail_9f_even_row", 3, 0, u"819F", u"0201"},
        {"a_kanji_889F", 3, 0, u"889F", u"1601"},
        {"a_kanji_889F_jis", 3, 1, u"889F", u"3021"},
        {"kan_8ABF", 3, 0, u"8ABF", u"2033"},
        {"kan_8ABF_jis", 3, 1, u"8ABF", u"3441"},
        {"row62_last_low_area", 0, 3, u"6294", u"9FFC"},
        {"row63_first", 0, 3, u"6301", u"E040"},
        {"row63_first_back", 3, 0, u"E040", u"6301"},
        {"row94_last", 0, 3, u"9494", u"EFFC"},
        {"row94_last_jis", 0, 1, u"9494", u"7E7E"},
        {"row94_last_back", 3, 0, u"EFFC", u"9494"},
        {"user_defined_lead", 3, 0, u"F040", u"0001"},
        {"bad_lead_bad_trail", 3, 0, u"2020", u"0000"},
        {"conv_type_other_empty", 3, 4, u"82A0", u""},
        {"conv_type_negative_empty", 3, -1, u"82A0", u""},
        {"code_type_other_zero", 4, 0, u"82A0", u"0000"},
        {"code_type_other_to_jis", 4, 1, u"82A0", u"2020"},
        {"row0_to_sjis", 4, 3, u"0000", u"00"},
        {"zero_cell_even_row", 0, 3, u"0200", u"815F"},
        {"rowcell_cell_beyond_94_even_row", 0, 3, u"0295", u"815E"},
        {"row_beyond_94", 0, 3, u"9501", u"040"},
        {"rowcell_of_99", 0, 0, u"9999", u"9999"},
        {"jis_out_of_range_high", 1, 0, u"7F7F", u"9595"},
        {"jis_below_range_negative", 1, 0, u"1F10", u"-01-16"},
        {"euc_below_range_negative", 2, 0, u"0000", u"-160-160"},
        {"negative_row_to_hex", 2, 1, u"0000", u"FF80FF80"},
        {"negative_row_to_euc", 1, 2, u"0000", u"8080"},
        {"negative_row_to_sjis", 1, 3, u"0000", u"00"},
    };
    toollib::KesparCmd k;
    for (const Row& r : rows) {
        EXPECT_EQ(k.CodeConv(r.from, r.to, r.code), r.out) << r.name;
    }
}

TEST(CodeConv, EveryCharacterRoundTrips) {
    toollib::KesparCmd k;
    // Rows and cells stay within 1 to 94, so two decimal digits suffice for each.
    for (int row = 1; row <= 94; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            Text rowCell;
            rowCell.push_back(static_cast<char16_t>(u'0' + row / 10));
            rowCell.push_back(static_cast<char16_t>(u'0' + row % 10));
            rowCell.push_back(static_cast<char16_t>(u'0' + cell / 10));
            rowCell.push_back(static_cast<char16_t>(u'0' + cell % 10));
            for (int32_t notation = 1; notation <= 3; ++notation) {
                const Text code = k.CodeConv(0, notation, rowCell);
                // Inside the grid both halves need two hex digits. Fewer than four characters
                // would make the way back split the code in the wrong place.
                ASSERT_EQ(code.size(), 4u) << core::ToUtf8(rowCell);
                ASSERT_EQ(k.CodeConv(notation, 0, code), rowCell) << core::ToUtf8(code);
                for (int32_t other = 1; other <= 3; ++other) {
                    // Converting directly between two notations must agree with going through
                    // row-cell.
                    ASSERT_EQ(k.CodeConv(notation, other, code), k.CodeConv(0, other, rowCell));
                }
            }
        }
    }
}

TEST(CodeConv, HalvesMustBeHexadecimal) {
    struct Bad {
        const char* name;
        int32_t from;
        Text code;
    };
    // Row-cell halves must be decimal as well, so 0A02 fails although 0A is valid hex. Source type
    // 4 has no notation of its own, yet its text is still checked.
    const Bad rows[] = {
        {"empty", 3, u""},
        {"two_characters", 3, u"82"},
        {"one_character", 1, u"2"},
        {"not_hex_first", 3, u"G2A0"},
        {"not_hex_second", 3, u"82AZ"},
        {"minus_sign", 1, u"-122"},
        {"rowcell_hex_not_decimal", 0, u"0A02"},
        {"rowcell_not_hex_at_all", 0, u"04x2"},
        {"full_width_digits", 3, u"８２Ａ０"},
        {"any_type_checks_hex", 4, u"ZZZZ"},
    };
    toollib::KesparCmd k;
    for (const Bad& r : rows) {
        // Stays 0 when the call returns normally, so a missing error fails the comparison below.
        int number = 0;
        try {
            k.CodeConv(r.from, 0, r.code);
        } catch (const core::RuntimeError& e) {
            number = e.Number();
        }
        EXPECT_EQ(number, core::kTypeMismatch) << r.name;
    }
    // Three characters: the second half is one digit.
    EXPECT_EQ(k.CodeConv(1, 1, u"242"), u"242");
}

} // namespace
