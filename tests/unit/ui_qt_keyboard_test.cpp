// The key translation of the toolkit without any widget: virtual-key codes, the KeyPress codes
// of key strokes and input-method commits, characters back from codes, and the validator of
// boxes that take only what code page 932 holds.
#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include "ui/controls.h"
#include "ui/qt/keyboard_qt_p.h"

namespace {

using ui::qt::Pressed;

// Letters and digits keep their ASCII codes, and function keys count up from 112, so F24 is 112 +
// 23 = 135. A shifted sign maps to the code of its physical key, as "<" does to the comma's 188.
// Keys without a code give 0.
TEST(VirtualKeyOf, NamedKeysLettersDigitsAndFunctionKeys) {
    struct Row {
        const char* name;
        int key;
        int16_t code;
    };
    const Row rows[] = {
        {"letter A", Qt::Key_A, 65},
        {"letter Z", Qt::Key_Z, 90},
        {"digit 0", Qt::Key_0, 48},
        {"F1", Qt::Key_F1, 112},
        {"F12", Qt::Key_F12, 123},
        {"F24", Qt::Key_F24, 135},
        {"Backspace", Qt::Key_Backspace, 8},
        {"Tab", Qt::Key_Tab, 9},
        {"Shift+Tab", Qt::Key_Backtab, 9},
        {"Return", Qt::Key_Return, 13},
        {"keypad Enter", Qt::Key_Enter, 13},
        {"Alt", Qt::Key_Alt, 18},
        {"Escape", Qt::Key_Escape, 27},
        {"Space", Qt::Key_Space, 32},
        {"Left", Qt::Key_Left, 37},
        {"Delete", Qt::Key_Delete, 46},
        {"comma and its shifted sign", Qt::Key_Less, 188},
        {"minus", Qt::Key_Minus, 189},
        {"slash and its shifted sign", Qt::Key_Question, 191},
        {"a key without a code", Qt::Key_Eject, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ui::qt::VirtualKeyOf(row.key), row.code) << row.name;
    }
}

// One stroke yields a press for each character it types, with its code and the character itself.
// Single-byte codes stay positive, as 177 for "ｱ", while double-byte ones turn negative. A
// character the code page lacks gets 63, the question mark, but the press still carries the real
// character.
TEST(KeyPresses, CodePage932CodesAndControlCodes) {
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::vector<int16_t> codes;
        std::vector<QString> characters;
    };
    // Ctrl with a letter gives the letter's code minus 64, so V is 86 - 64 = 22. Ctrl+Shift+Z has
    // no text and still gives 26, so the code comes from the key. Control codes carry an empty
    // character, and Alt combinations produce no press.
    const Row rows[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, "a", {97}, {"a"}},
        {"half-width katakana", Qt::Key_unknown, Qt::NoModifier, "ｱ", {177}, {"ｱ"}},
        {"a double-byte character is negative",
         Qt::Key_unknown,
         Qt::NoModifier,
         "日",
         {-27654},
         {"日"}},
        {"a character the code page lacks", Qt::Key_unknown, Qt::NoModifier, "é", {63}, {"é"}},
        {"a surrogate pair is one character", Qt::Key_unknown, Qt::NoModifier, "😀", {63}, {"😀"}},
        {"several characters of one stroke",
         Qt::Key_unknown,
         Qt::NoModifier,
         "aｱ",
         {97, 177},
         {"a", "ｱ"}},
        {"control characters type nothing",
         Qt::Key_unknown,
         Qt::NoModifier,
         QString(QChar(0x7F)) + "b\x01",
         {98},
         {"b"}},
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", {13}, {""}},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", {8}, {""}},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", {27}, {""}},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01", {1}, {""}},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16", {22}, {""}},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "", {26}, {""}},
        {"Ctrl+Alt+A types nothing", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, "a", {}, {}},
        {"Alt+x types nothing", Qt::Key_X, Qt::AltModifier, "x", {}, {}},
        {"Ctrl+1 types nothing", Qt::Key_1, Qt::ControlModifier, "1", {}, {}},
        {"a key without text", Qt::Key_Shift, Qt::ShiftModifier, "", {}, {}},
    };
    for (const Row& row : rows) {
        const std::vector<Pressed> presses = ui::qt::KeyPresses(row.key, row.modifiers, row.text);
        std::vector<int16_t> codes;
        std::vector<QString> characters;
        // Split into two lists so that a failure shows whether the codes or the characters differ;
        // comparing whole vectors also checks count and order.
        for (const Pressed& p : presses) {
            codes.push_back(p.code);
            characters.push_back(p.character);
        }
        EXPECT_EQ(codes, row.codes) << row.name;
        EXPECT_EQ(characters, row.characters) << row.name;
    }
}

TEST(CommittedPresses, OnePerCharacterOfTheCommit) {
    const std::vector<Pressed> presses = ui::qt::CommittedPresses("日本😀ｱ");
    // The commit holds five UTF-16 units but four characters, because the emoji is a surrogate
    // pair and makes a single press.
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses[0].code, -27654);
    // "本" is 0x967B, or 38523, and 38523 - 65536 = -27013.
    EXPECT_EQ(presses[1].code, -27013);
    EXPECT_EQ(presses[2].code, 63);
    EXPECT_EQ(presses[2].character, "😀");
    EXPECT_EQ(presses[3].code, 177);
    EXPECT_TRUE(ui::qt::CommittedPresses("").empty());
}

TEST(CharacterOf, TurnsACodeBackIntoItsCharacter) {
    EXPECT_EQ(ui::qt::CharacterOf(97), "a");
    EXPECT_EQ(ui::qt::CharacterOf(177), "ｱ");
    // A negative code is read as its unsigned 16-bit value again, here 0x93FA, whose two bytes are
    // the character.
    EXPECT_EQ(ui::qt::CharacterOf(-27654), "日");
    EXPECT_EQ(ui::qt::CharacterOf(-32416), "～"); // the code page's own wave dash
}

// The validator compares each input with the last text it accepted and refuses only characters
// that are new and not in the code page. A refused input does not become the new basis, so the
// emoji row is still measured against "日ｱa".
TEST(Cp932Validator, RefusesOnlyWhatAChangeBringsIn) {
    ui::qt::Cp932Validator validator(nullptr);
    int pos = 0;
    struct Row {
        const char* name;
        QString input;
        QValidator::State state;
    };
    // In turn, each after the last accepted text.
    const Row rows[] = {
        {"held characters", "日ｱa", QValidator::Acceptable},
        {"a character the code page lacks", "日ｱaé", QValidator::Invalid},
        {"a surrogate pair", "日ｱa😀", QValidator::Invalid},
        {"removing is fine", "日", QValidator::Acceptable},
    };
    for (const Row& row : rows) {
        // validate takes its text by non-const reference, so it needs a copy that can be changed.
        QString input = row.input;
        EXPECT_EQ(validator.validate(input, pos), row.state) << row.name;
    }
    // Text set by code may hold what the code page lacks, and keeps it through typing.
    validator.Reset("é");
    QString typed = "éa";
    EXPECT_EQ(validator.validate(typed, pos), QValidator::Acceptable);
    // A second "é" counts as new even though the text already holds one.
    QString more = "ééa";
    EXPECT_EQ(validator.validate(more, pos), QValidator::Invalid);
}

} // namespace
