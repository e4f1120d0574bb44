#include "ui/text_positions.h"

#include <gtest/gtest.h>

namespace {

// The editor's text of Text "ab" CR LF "c" CR LF: positions 0..6 in Text.
constexpr std::u16string_view kEditor = u"ab\nc\n";

TEST(TextPositions, EveryPositionBothWays) {
    struct Row {
        int editor, text;
    };
    // Text positions 3 and 6 lie between a CR and its LF and have no editor position of their own.
    const Row rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 7}};
    for (const Row& r : rows) {
        EXPECT_EQ(ui::TextPosition(kEditor, r.editor), r.text) << r.editor;
        EXPECT_EQ(ui::EditorPosition(kEditor, r.text, false), r.editor) << r.text;
        EXPECT_EQ(ui::EditorPosition(kEditor, r.text, true), r.editor) << r.text;
    }
}

TEST(TextPositions, InsideALineEndAndBeyondTheText) {
    EXPECT_EQ(ui::EditorPosition(kEditor, 3, false), 2);
    EXPECT_EQ(ui::EditorPosition(kEditor, 3, true), 3);
    EXPECT_EQ(ui::EditorPosition(kEditor, 6, false), 4);
    EXPECT_EQ(ui::EditorPosition(kEditor, 6, true), 5);
    EXPECT_EQ(ui::EditorPosition(kEditor, 100, false), 5);
    EXPECT_EQ(ui::TextPosition(kEditor, 100), 7);
    EXPECT_EQ(ui::EditorPosition(u"", 3, true), 0);
}

} // namespace
