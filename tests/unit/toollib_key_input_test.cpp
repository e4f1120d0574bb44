/*
 * Checks two keyboard helpers. ChangeKeyCode translates a key through a fixed table when the shift
 * state is exactly Ctrl and otherwise hands the key back. ResultRead asks the input method of a
 * control's window for the reading of the committed text, through a 256-byte buffer, and turns the
 * bytes into text. A fake input method supplies the bytes and records the calls, so buffer
 * handling and release of the context can be checked as well.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/cp932.h"
#include "tests/support/fake_input_method.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;
using testing_support::FakeInputMethod;

TEST(ChangeKeyCode, CtrlAloneGoesThroughTheTable) {
    struct Row {
        int16_t key;
        int16_t result;
    };
    // Some keys, such as 116, map to themselves. They still need an entry, because with Ctrl a key
    // without one gives 0.
    const Row table[] = {
        {113, 112}, {116, 116}, {117, 117}, {118, 118}, {119, 119}, {65, 120},
        {74, 123},  {48, 39},   {49, 122},  {50, 36},   {51, 47},   {53, 33},
        {54, 38},   {55, 34},   {56, 40},   {57, 37},   {76, 44},
    };
    toollib::KesparCmd k;
    for (const Row& r : table) {
        EXPECT_EQ(k.ChangeKeyCode(r.key, 2), r.result) << r.key;
    }
    // Keys outside the table give 0 with Ctrl alone.
    for (const int16_t key :
         std::initializer_list<int16_t>{52, 112, 114, 115, 120, 121, 122, 123, 66, 90, 0, -1}) {
        EXPECT_EQ(k.ChangeKeyCode(key, 2), 0) << key;
    }
}

TEST(ChangeKeyCode, OtherShiftStatesLeaveTheKey) {
    toollib::KesparCmd k;
    // 3, 6, 7 and -2 also contain the Ctrl bit, so the state must be compared as a whole and not
    // tested by bit.
    for (const int16_t shift : std::initializer_list<int16_t>{0, 1, 3, 4, 6, 7, -2}) {
        EXPECT_EQ(k.ChangeKeyCode(65, shift), 65) << shift;
        EXPECT_EQ(k.ChangeKeyCode(52, shift), 52) << shift;
    }
}

// A control with a native window handle, as the ui layer's controls expose it.
struct Control {
    int64_t handle;
    // ResultRead accepts this type although it is declared only in the test, so it has to be a
    // template over the control.
    int64_t hWnd() { return handle; }
};

TEST(ResultRead, BufferRules) {
    const std::string sjisReading = core::cp932::Encode(u"かんじ");
    std::string halfWidthThenSpace(256, 'k');
    halfWidthThenSpace[100] = ' ';
    // 128 double-byte characters fill the 256 bytes but make a text of 128 characters, which
    // is filled up with spaces to 256 and so cut at the first of them.
    std::string doubleByteFull;
    for (int i = 0; i < 128; ++i) {
        doubleByteFull += core::cp932::Encode(u"あ");
    }
    struct Row {
        const char* name;
        std::optional<std::string> bytes;
        Text out;
    };
    // A zero byte ends the reading, which is why ab cd keeps its space. When the buffer is full
    // and holds no zero, the text ends at its first space, and without a space the result is
    // empty. 300 bytes are cut to 256 and so fall under the same rule.
    const Row rows[] = {
        {"ten_bytes", std::string("abcdefghij"), u"abcdefghij"},
        {"kana_reading", sjisReading, u"かんじ"},
        {"half_width_katakana", core::cp932::Encode(u"ｶﾝｼﾞ"), u"ｶﾝｼﾞ"},
        {"reading_with_space_before_the_zeros", std::string("ab cd"), u"ab cd"},
        {"full_256_without_space", std::string(256, 'k'), u""},
        {"full_256_with_space", halfWidthThenSpace, Text(100, u'k')},
        {"full_256_double_byte_filled_with_spaces", doubleByteFull, Text(128, u'あ')},
        {"nothing_committed", std::nullopt, u""},
        {"empty_reading", std::string(), u""},
        {"longer_than_buffer_cut", std::string(300, 'z'), u""},
    };
    FakeInputMethod ime;
    toollib::KesparCmd k;
    Control box{FakeInputMethod::kWindowWithContext};
    for (const Row& r : rows) {
        ime.SetReading(r.bytes);
        EXPECT_EQ(k.ResultRead(box), r.out) << r.name;
        EXPECT_EQ(ime.lastIndex, platform::GCS_RESULTREADSTR) << r.name;
        EXPECT_EQ(ime.lastBufLen, 256u) << r.name;
        // The end of a short reading is found by the zeros behind it, so the buffer must be
        // cleared before each fetch.
        EXPECT_TRUE(ime.bufferWasZero) << r.name;
    }
}

TEST(ResultRead, ContextIsTakenAndGivenBack) {
    FakeInputMethod ime;
    ime.SetReading(std::string("yomi"));
    toollib::KesparCmd k;
    Control box{FakeInputMethod::kWindowWithContext};
    EXPECT_EQ(k.ResultRead(box), u"yomi");
    // Comparing the whole list proves both the order and that the context is released exactly
    // once.
    EXPECT_EQ(ime.calls, (std::vector<std::string>{"get", "fetch", "release"}));
    EXPECT_EQ(ime.releasedWindow, FakeInputMethod::kWindowWithContext);
    EXPECT_EQ(ime.releasedContext, FakeInputMethod::kContext);

    // A control without an input context gets an empty text, even with a reading waiting.
    Control other{99};
    // The release is still called for window 99, with the null context it was given.
    EXPECT_EQ(k.ResultRead(other), u"");
    EXPECT_EQ(ime.releasedWindow, 99);
    EXPECT_EQ(ime.releasedContext, 0);
}

TEST(ResultRead, SystemInputMethodHandsOverNothing) {
    toollib::KesparCmd k;
    // No fake exists in this test, so the same handle goes to the default input method, which has
    // no reading to give.
    Control box{FakeInputMethod::kWindowWithContext};
    EXPECT_EQ(k.ResultRead(box), u"");
}

} // namespace
