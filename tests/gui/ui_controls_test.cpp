// Controls on real widgets: focus order, the Tab stroke, KeyDown and KeyPress (typed keys,
// input-method commits, Ctrl+V), check boxes, drop-down lists, labels beneath windowed
// controls, colours, the line ends of multi-line boxes, and the values a property refuses.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <functional>
#include <memory>

#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/errors.h"
#include "tests/support/error_of.h"
#include "tests/support/gui_support.h"
#include "tests/support/native_qt.h"
#include "ui/form.h"
#include "ui/services.h"

namespace {

// The handlers of FrmKeys append a line here as they run, so comparing the whole vector checks the
// order of events as well as their number. It outlives each form, which is why SetUp has to empty
// it.
std::vector<std::string> journal;

// Members are built in declaration order, so Frame1 must stay ahead of the controls placed in it.
// The tab indexes differ from that order on purpose: the combo box is 6, the text boxes 8 to 10,
// the check box 14, the button 19. The Tab tests depend on these numbers.
class FrmKeys : public ui::Form {
public:
    // The handlers are attached in the body, when the control members already exist. Those of
    // TxtEvent go on the array, not on one box, and learn from Index which box raised the event.
    FrmKeys() : ui::Form({.Caption = u"Keys", .Width = 5175, .Height = 4815}) {
        TxtEvent.GotFocus = Handler(&FrmKeys::TxtEvent_GotFocus);
        TxtEvent.LostFocus = Handler(&FrmKeys::TxtEvent_LostFocus);
        TxtEvent.KeyDown = Handler(&FrmKeys::TxtEvent_KeyDown);
        TxtEvent.KeyPress = Handler(&FrmKeys::TxtEvent_KeyPress);
        CmdDelete.Click = Handler(&FrmKeys::CmdDelete_Click);
        ChkStartUp.Click = Handler(&FrmKeys::ChkStartUp_Click);
        ChkStartUp.GotFocus = Handler(&FrmKeys::ChkStartUp_GotFocus);
        CmbMonth.Click = Handler(&FrmKeys::CmbMonth_Click);
    }
    ui::Frame Frame1{this,
                     {.Caption = u"ｲﾍﾞﾝﾄ登録",
                      .Left = 120,
                      .Top = 120,
                      .Width = 4935,
                      .Height = 3135,
                      .TabIndex = 0}};
    ui::ComboBox CmbMonth{Frame1,
                          {.Left = 120,
                           .Top = 240,
                           .Width = 855,
                           .Height = 360,
                           .ToolTipText = u"月の選択",
                           .TabIndex = 6,
                           .List = {u"1月", u"2月", u"3月"}}};
    ui::Label Label1{Frame1,
                     {.Caption = u"← 登録する日付を選択して下さい。",
                      .Left = 2040,
                      .Top = 315,
                      .Width = 2775,
                      .Height = 180,
                      .TabIndex = 17}};
    // The lambda gives the design for each index, 0 to 2: the tops are 720, 1200 and 1680 twips
    // and the tab indexes 8, 9 and 10.
    ui::ControlArray<ui::TextBox> TxtEvent{Frame1, 3, [](int16_t i) {
                                               return ui::Design{
                                                   .Left = 1080,
                                                   .Top = 720.0f + 480 * i,
                                                   .Width = 3735,
                                                   .Height = 375,
                                                   .BackColor = ui::SystemColor(ui::COLOR_BTNFACE),
                                                   .TabIndex = static_cast<int16_t>(8 + i)};
                                           }};
    ui::CheckBox ChkStartUp{this,
                            {.Caption = u"ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを登録",
                             .Left = 240,
                             .Top = 3400,
                             .Width = 2535,
                             .Height = 255,
                             .TabIndex = 14}};
    ui::CommandButton CmdDelete{this,
                                {.Caption = u"登録解除",
                                 .Left = 3840,
                                 .Top = 3480,
                                 .Width = 1215,
                                 .Height = 495,
                                 .TabIndex = 19}};
    // It spans 4200 to 4575 twips downwards and LblUnder starts at 4230, so the two overlap.
    // LabelsLieBeneathWindowedControls needs that overlap; keep it when moving either.
    ui::PictureBox PicMsg{
        this, {.Left = 120, .Top = 4200, .Width = 3975, .Height = 375, .BorderStyle = 0}};
    ui::Label LblUnder{this,
                       {.Caption = u"上記のイベントまで、あと",
                        .Left = 120,
                        .Top = 4230,
                        .Width = 3015,
                        .Height = 375}};
    // TabStop is off so that a Tab stroke from CmdDelete goes round to CmbMonth and does not stop
    // at index 30. Cp932Only is what sets this box apart from the TxtEvent boxes.
    ui::TextBox TxtHeld{this,
                        {.Left = 120,
                         .Top = 3700,
                         .Width = 2500,
                         .Height = 300,
                         .TabIndex = 30,
                         .TabStop = false,
                         .Cp932Only = true}};

    // The -1 here and in replaceFrom switches the action off, as none of the characters typed in
    // these tests has that code.
    int16_t cancelCode = -1;  // KeyAscii value to cancel
    int16_t replaceFrom = -1; // KeyAscii value to replace ...
    int16_t replaceTo = 0;    // ... by this one
    std::vector<int16_t> keyPresses;
    // Filled together with keyPresses, so entry i of both vectors comes from the same KeyPress.
    std::vector<core::Text> characters; // KeyPressCharacter() in each KeyPress
    // Each pair is the KeyCode and the Shift state, in that order.
    std::vector<std::pair<int16_t, int16_t>> keyDowns;

private:
    void TxtEvent_GotFocus(int16_t Index) { journal.push_back("Txt_GotFocus " + Num(Index)); }
    void TxtEvent_LostFocus(int16_t Index) { journal.push_back("Txt_LostFocus " + Num(Index)); }
    // KeyCode is a reference and stays unchanged here, so recording a key does not stop it from
    // acting. KeyCodeZeroSwallowsTheKey puts in a handler that does write to it.
    void TxtEvent_KeyDown(int16_t Index, int16_t& KeyCode, int16_t Shift) {
        (void)Index;
        keyDowns.emplace_back(KeyCode, Shift);
    }
    // The code is recorded before it is changed, so keyPresses holds what the box reported and not
    // what the handler made of it. Writing 0 through the reference cancels the character, and
    // another value is typed in its place. The cancel test comes first and wins if both fields
    // hold the same code.
    void TxtEvent_KeyPress(int16_t Index, int16_t& KeyAscii) {
        (void)Index;
        keyPresses.push_back(KeyAscii);
        characters.push_back(ui::KeyPressCharacter());
        if (KeyAscii == cancelCode) {
            KeyAscii = 0;
        } else if (KeyAscii == replaceFrom) {
            KeyAscii = replaceTo;
        }
    }
    void CmdDelete_Click() { journal.push_back("CmdDelete_Click"); }
    void ChkStartUp_Click() { journal.push_back("ChkStartUp_Click"); }
    void ChkStartUp_GotFocus() { journal.push_back("ChkStartUp_GotFocus"); }
    // The text is read inside the handler, so the journal also shows that the new choice is
    // already in place when Click runs.
    void CmbMonth_Click() { journal.push_back("CmbMonth_Click " + core::ToUtf8(CmbMonth.Text())); }
    static std::string Num(int16_t i) { return std::to_string(i); }
};

// SetUp, the tests and Edit all reach the same form through this call, until TearDown destroys it.
FrmKeys& Keys() {
    return ui::FormInstance<FrmKeys>();
}

// One key stroke per character, as a keyboard layout that has the character types it.
void TypeKeys(QWidget* w, const QString& text) {
    // The events carry text but no known key, so only the character counts. sendEvent delivers at
    // once, and the effect can be checked as soon as this returns. A QChar is one UTF-16 unit, so
    // a character outside the basic plane would be split into two strokes; the tests send an emoji
    // as a single event instead.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Each test gets a form that is shown and active, since focus and key events need an active
// window, and it starts with an empty journal.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        testing_support::ShowActive(Keys());
        // Showing the form can move the focus and so run handlers; clearing again keeps those
        // entries out of the comparisons in the tests.
        journal.clear();
    }
    // Text, handlers and disabled states changed by one test must not reach the next, so the form
    // goes away after each one.
    void TearDown() override { ui::DestroyForms(); }
    // The cast is unchecked. It relies on the TxtEvent boxes being single-line ones, whose native
    // widget is a QLineEdit; it would not hold for a box designed with MultiLine.
    QLineEdit* Edit(int16_t i) {
        return static_cast<QLineEdit*>(testing_support::NativeWidget(Keys().TxtEvent(i)));
    }
};

TEST_F(ControlsTest, LostFocusRunsBeforeTheClickOfTheControlThatTakesTheFocus) {
    FrmKeys& f = Keys();
    // Setting the focus from code raises GotFocus too, which is the first journal entry expected
    // below.
    f.TxtEvent(1).SetFocus();
    EXPECT_EQ(f.ActiveControl(), &f.TxtEvent(1));
    testing_support::Click(f.CmdDelete);
    // The order matters to a form that checks or stores a box's text in LostFocus: that work has
    // to be finished before the button's Click handler runs.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Txt_GotFocus 1", "Txt_LostFocus 1", "CmdDelete_Click"}));
    EXPECT_EQ(f.ActiveControl(), &f.CmdDelete);
}

TEST_F(ControlsTest, ActiveControlIsTheFocusedControlAndInLostFocusTheOneTakingIt) {
    FrmKeys& f = Keys();
    std::vector<ui::Control*> seen;
    // This replaces the form's own LostFocus handler for all three boxes, so the losses go to seen
    // and not to the journal.
    f.TxtEvent.LostFocus = [&f, &seen](int16_t) { seen.push_back(f.ActiveControl()); };
    f.TxtEvent(0).SetFocus();
    EXPECT_EQ(f.ActiveControl(), &f.TxtEvent(0));
    ui::SendTab();
    EXPECT_EQ(f.ActiveControl(), &f.TxtEvent(1));
    testing_support::Click(f.ChkStartUp);
    EXPECT_EQ(f.ActiveControl(), &f.ChkStartUp);
    // Two losses are recorded: the Tab stroke left box 0 while box 1 was taking the focus, and the
    // click left box 1 while the check box was. The first SetFocus adds nothing, because no text
    // box had the focus before it.
    EXPECT_EQ(seen, (std::vector<ui::Control*>{&f.TxtEvent(1), &f.ChkStartUp}));
}

TEST_F(ControlsTest, ATabStrokeSkipsDisabledControlsAndLabels) {
    FrmKeys& f = Keys();
    // With the boxes at tab indexes 9 and 10 disabled, the next stop after box 0 at index 8 is the
    // check box at 14.
    f.TxtEvent(1).SetEnabled(false);
    f.TxtEvent(2).SetEnabled(false);
    f.TxtEvent(0).SetFocus();
    ui::SendTab();
    EXPECT_EQ(f.ActiveControl(), &f.ChkStartUp);
    EXPECT_EQ(journal, (std::vector<std::string>{"Txt_GotFocus 0", "Txt_LostFocus 0",
                                                 "ChkStartUp_GotFocus"}));
    // From 14 the stroke passes Label1 at 17, which takes no focus, and lands on the button at 19.
    // CmdDelete is declared after ChkStartUp and both after the boxes, while CmbMonth is reached
    // last.
    ui::SendTab();
    EXPECT_EQ(f.ActiveControl(), &f.CmdDelete) << "tab order, not declaration order";
    // From 19 it passes TxtHeld at 30, which is no tab stop, and starts again from the bottom.
    // Frame1 has index 0 but takes no focus, so the combo box at 6 is the lowest stop.
    ui::SendTab();
    EXPECT_EQ(f.ActiveControl(), &f.CmbMonth) << "round to the lowest tab index";
}

TEST_F(ControlsTest, KeyDownReportsVirtualKeyCodesAndShiftState) {
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int16_t code;
        int16_t shift;
    };
    // Both Enter keys give 13, and letters and digits give the code of the capital letter or the
    // digit, such as 65 for A. The shift state is a sum of 1 for Shift, 2 for Ctrl and 4 for Alt,
    // so Ctrl+Shift gives 3.
    const Row rows[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, 13, 0},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
        {"Home", Qt::Key_Home, Qt::NoModifier, 36, 0},
        {"End", Qt::Key_End, Qt::NoModifier, 35, 0},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, 46, 0},
        {"Left", Qt::Key_Left, Qt::NoModifier, 37, 0},
        {"F1", Qt::Key_F1, Qt::NoModifier, 112, 0},
        {"letter with Shift", Qt::Key_A, Qt::ShiftModifier, 65, 1},
        {"digit with Ctrl+Shift", Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier, 53, 3},
        {"Escape with Alt", Qt::Key_Escape, Qt::AltModifier, 27, 4},
    };
    FrmKeys& f = Keys();
    f.TxtEvent(0).SetFocus();
    for (const Row& r : rows) {
        f.keyDowns.clear();
        QTest::keyClick(Edit(0), r.key, r.modifiers);
        // Modifier keys raise KeyDown of their own first (16 Shift, 17 Ctrl, 18 Alt).
        ASSERT_FALSE(f.keyDowns.empty()) << r.name;
        // The last entry is the key under test, because the modifiers held with it were reported
        // before it.
        EXPECT_EQ(f.keyDowns.back().first, r.code) << r.name;
        EXPECT_EQ(f.keyDowns.back().second, r.shift) << r.name;
    }
    f.keyDowns.clear();
    QTest::keyClick(Edit(0), Qt::Key_A, Qt::ShiftModifier);
    // The event of the Shift key itself already carries shift state 1; the letter follows with the
    // same state.
    EXPECT_EQ(f.keyDowns, (std::vector<std::pair<int16_t, int16_t>>{{16, 1}, {65, 1}}));
    f.keyDowns.clear();
    // The stroke is used up by the focus change, so a KeyDown handler cannot see or cancel it.
    QTest::keyClick(Edit(0), Qt::Key_Tab);
    EXPECT_TRUE(f.keyDowns.empty()) << "Tab moves the focus without key events";
}

TEST_F(ControlsTest, KeyCodeZeroSwallowsTheKey) {
    FrmKeys& f = Keys();
    f.TxtEvent(0).SetText(u"abc");
    f.TxtEvent(0).SetFocus();
    // The caret has to stand before the "a". At the end of the text Delete would have nothing to
    // remove, and the check would pass even if the key were not swallowed.
    f.TxtEvent(0).SetSelStart(0);
    // Only 46, the Delete key, is set to 0; the two keys sent later pass through the same handler
    // unchanged.
    f.TxtEvent.KeyDown = [](int16_t, int16_t& KeyCode, int16_t) {
        if (KeyCode == 46) {
            KeyCode = 0;
        }
    };
    QTest::keyClick(Edit(0), Qt::Key_Delete);
    EXPECT_EQ(f.TxtEvent(0).Text(), u"abc");
    // Right moves the caret from 0 to 1 and Backspace then removes the "a" before it, which leaves
    // "bc". Had either key been swallowed, the text would still be "abc".
    QTest::keyClick(Edit(0), Qt::Key_Right);
    QTest::keyClick(Edit(0), Qt::Key_Backspace);
    EXPECT_EQ(f.TxtEvent(0).Text(), u"bc") << "other keys act as usual";
}

TEST_F(ControlsTest, KeyPressCancelsOrReplacesTypedCharacters) {
    FrmKeys& f = Keys();
    f.TxtEvent(0).SetFocus();
    f.cancelCode = 'b';
    f.replaceFrom = 'c';
    f.replaceTo = 'X';
    // The "a" goes in as typed, "b" is set to 0 and dropped, "c" becomes "X" and "d" goes in,
    // which gives "aXd". The recorded codes are still the four typed ones.
    QTest::keyClicks(Edit(0), QStringLiteral("abcd"));
    EXPECT_EQ(f.TxtEvent(0).Text(), u"aXd");
    EXPECT_EQ(f.keyPresses, (std::vector<int16_t>{'a', 'b', 'c', 'd'}));

    f.keyPresses.clear();
    // Return and Backspace arrive as KeyPress too, with 13 and 8. Return is cancelled here, while
    // Backspace passes and deletes the "d", leaving "aX" for the next step.
    f.cancelCode = 13;
    QTest::keyClick(Edit(0), Qt::Key_Return);
    QTest::keyClick(Edit(0), Qt::Key_Backspace);
    EXPECT_EQ(f.keyPresses, (std::vector<int16_t>{13, 8}));
    EXPECT_EQ(f.TxtEvent(0).Text(), u"aX");

    f.keyPresses.clear();
    f.cancelCode = 8;
    QTest::keyClick(Edit(0), Qt::Key_Backspace);
    EXPECT_EQ(f.TxtEvent(0).Text(), u"aX") << "a cancelled Backspace deletes nothing";
}

TEST_F(ControlsTest, KeyPressCharacterTellsALackingCharacterFromAQuestionMark) {
    FrmKeys& f = Keys();
    f.TxtEvent(0).SetFocus();
    // Code page 932 has no "é", so its KeyAscii is that of a question mark, the same as for the
    // real one typed before it. Only KeyPressCharacter tells the two apart.
    TypeKeys(Edit(0), QStringLiteral("?\u00e9"));
    // The emoji takes two UTF-16 units. Sent in one event it must raise one KeyPress with the
    // whole character, not one for each half.
    QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("😀"));
    QApplication::sendEvent(Edit(0), &emoji);
    // A commit from an input method is split up as well: these three characters give three
    // KeyPress events, of which only the first has a code of its own in the code page.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("本\u00e9?"));
    QApplication::sendEvent(Edit(0), &commit);
    // Return and Ctrl+V raise KeyPress with 13 and 22 but type no character, so their entries in
    // characters are empty.
    QTest::keyClick(Edit(0), Qt::Key_Return);
    QTest::keyClick(Edit(0), Qt::Key_V, Qt::ControlModifier);
    const int16_t q = '?';
    // Both vectors have eight entries in the same order: two typed characters, the emoji, three
    // committed characters, Return and Ctrl+V.
    EXPECT_EQ(f.keyPresses,
              (std::vector<int16_t>{q, q, q, core::cp932::SignedCodeOf(u'本'), q, q, 13, 22}));
    EXPECT_EQ(f.characters,
              (std::vector<core::Text>{u"?", u"\u00e9", u"😀", u"本", u"\u00e9", u"?", u"", u""}));
    EXPECT_EQ(ui::KeyPressCharacter(), u"") << "outside a KeyPress";
    // A character passed on unchanged goes in as typed, also beside a cancelled one.
    EXPECT_EQ(f.TxtEvent(0).Text(), u"?\u00e9😀本\u00e9?");
    f.TxtEvent(0).SetText(u"");
    f.cancelCode = 'x';
    // One event with two characters raises two KeyPress events. The "x" is cancelled, and the "é"
    // must still go in as itself and not as the question mark that its KeyAscii would give.
    QKeyEvent two(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x\u00e9"));
    QApplication::sendEvent(Edit(0), &two);
    EXPECT_EQ(f.TxtEvent(0).Text(), u"\u00e9");
}

TEST_F(ControlsTest, ABoxForCodePage932RefusesWhatItLacksFromEveryInsertion) {
    FrmKeys& f = Keys();
    // A refusal must be heard by the user, so the beeps are counted for each row below.
    testing_support::CountingBeep beeps;
    auto* edit = static_cast<QLineEdit*>(testing_support::NativeWidget(f.TxtHeld));
    f.TxtHeld.SetFocus();
    auto contextPaste = [edit](const QString& clip) {
        testing_support::PasteFromContextMenu(edit, clip);
    };
    auto drop = [edit](const QString& text) { testing_support::DropText(edit, text); };
    struct Row {
        const char* name;
        std::function<void()> insert;
        bool refused;
    };
    // Where "xéy" is refused, the whole insertion is dropped: the box keeps "a" and does not take
    // the "x" and "y". The accepted rows hold a real question mark and half-width katakana, both
    // in code page 932, so neither may be mistaken for a lacking character.
    const Row rows[] = {
        {"typed", [edit] { TypeKeys(edit, QStringLiteral("\u00e9")); }, true},
        {"committed",
         [edit] {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("😀"));
             QApplication::sendEvent(edit, &commit);
         },
         true},
        {"pasted by key",
         [edit] {
             QGuiApplication::clipboard()->setText(QStringLiteral("x\u00e9y"));
             QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
         },
         true},
        {"pasted from the menu", [&] { contextPaste(QStringLiteral("x\u00e9y")); }, true},
        {"dropped", [&] { drop(QStringLiteral("\u00e9")); }, true},
        {"held text pasted from the menu", [&] { contextPaste(QStringLiteral("日本?")); }, false},
        {"held text dropped", [&] { drop(QStringLiteral("ｶﾅ")); }, false},
    };
    for (const Row& r : rows) {
        // Each row starts from "a" with the caret behind it, so an insertion of any kind shows as
        // a change from "a".
        f.TxtHeld.SetText(u"a");
        edit->setCursorPosition(1);
        // The counter runs on through all rows, so each row is judged by the difference.
        const int before = beeps.count;
        r.insert();
        // Events queued by an insertion get their turn before the text and the beeps are read.
        QApplication::processEvents();
        if (r.refused) {
            EXPECT_EQ(f.TxtHeld.Text(), u"a") << r.name;
            EXPECT_EQ(beeps.count, before + 1) << r.name;
        } else {
            EXPECT_NE(f.TxtHeld.Text(), u"a") << r.name;
            EXPECT_EQ(beeps.count, before) << r.name;
        }
    }
    // Text set by code is taken as it is, and the box still takes what the user adds.
    f.TxtHeld.SetText(u"\u00e9");
    EXPECT_EQ(f.TxtHeld.Text(), u"\u00e9");
    edit->setCursorPosition(1);
    // Only what is being added is judged. The "é" already in the box, set by code, does not block
    // the "b".
    QTest::keyClicks(edit, QStringLiteral("b"));
    EXPECT_EQ(f.TxtHeld.Text(), u"\u00e9b");
    // The same character that SetText was allowed to put in is still refused when the user pastes
    // it.
    contextPaste(QStringLiteral("\u00e9"));
    EXPECT_EQ(f.TxtHeld.Text(), u"\u00e9b");
    // Other boxes take anything.
    f.TxtEvent(0).SetFocus();
    // The TxtEvent boxes are designed without Cp932Only, so the stroke refused by TxtHeld goes in
    // here.
    TypeKeys(Edit(0), QStringLiteral("\u00e9"));
    EXPECT_EQ(f.TxtEvent(0).Text(), u"\u00e9");
}

TEST_F(ControlsTest, AFrameDrawsItsBorderThroughTheMiddleOfItsCaption) {
    FrmKeys& f = Keys();
    const testing_support::FrameRows rows =
        testing_support::RowsOfFrame(testing_support::NativeWidget(f.Frame1));
    // These two stop the test if a row was not found. A captionTop of -1 would otherwise satisfy
    // both the limit of 2 and the comparison with the border.
    ASSERT_GE(rows.border, 0);
    ASSERT_GE(rows.captionTop, 0);
    EXPECT_LE(rows.captionTop, 2) << "the caption's top is the frame's top";
    EXPECT_LT(rows.captionTop, rows.border);
    EXPECT_GT(rows.captionBottom, rows.border);
    // The first row of controls, 240 twips down, lies below the border.
    EXPECT_LT(rows.border, testing_support::NativeWidget(f.CmbMonth)->y());
}

TEST_F(ControlsTest, KeyPressRunsOncePerCharacterOfAnInputMethodCommit) {
    FrmKeys& f = Keys();
    f.TxtEvent(0).SetFocus();
    // The double-byte code of this character is 0x967B, which is past 32767, so in the 16 bits of
    // KeyAscii it reads as -27013. Handlers that compare codes have to use the signed form.
    const int16_t hon = core::cp932::SignedCodeOf(u'本');
    ASSERT_LT(hon, 0) << "a double-byte character has a negative code";
    f.cancelCode = hon;
    // The replacement is itself a double-byte character, so a handler may put one in where a
    // half-width one was typed.
    f.replaceFrom = core::cp932::SignedCodeOf(u'ｶ');
    f.replaceTo = core::cp932::SignedCodeOf(u'カ');
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本語ｶ"));
    QApplication::sendEvent(Edit(0), &commit);
    EXPECT_EQ(f.keyPresses, (std::vector<int16_t>{core::cp932::SignedCodeOf(u'日'), hon,
                                                  core::cp932::SignedCodeOf(u'語'),
                                                  core::cp932::SignedCodeOf(u'ｶ')}));
    // The first character is kept, the second is cancelled, the third is kept and the half-width
    // katakana is replaced by its full-width form.
    EXPECT_EQ(f.TxtEvent(0).Text(), u"日語カ");

    f.keyPresses.clear();
    f.cancelCode = core::cp932::SignedCodeOf(u'字');
    QInputMethodEvent all;
    all.setCommitString(QStringLiteral("字"));
    QApplication::sendEvent(Edit(0), &all);
    EXPECT_EQ(f.TxtEvent(0).Text(), u"日語カ") << "a wholly cancelled commit types nothing";
}

TEST_F(ControlsTest, EachCommittedCharacterIsTypedBeforeTheNextKeyPress) {
    FrmKeys& f = Keys();
    f.TxtEvent(0).SetFocus();
    std::vector<core::Text> seen;
    // The handler reads the box while the commit is still going on, which shows how much of it has
    // been typed by then.
    f.TxtEvent.KeyPress = [&f, &seen](int16_t Index, int16_t& KeyAscii) {
        seen.push_back(f.TxtEvent(Index).Text());
        // Traced for the three characters: the text has length 0, then 1, then 2, so the third is
        // cancelled. If the commit were inserted as a whole after the events, the handler would
        // see an empty box each time and the limit would let all three in.
        if (f.TxtEvent(Index).Text().size() >= 2) {
            KeyAscii = 0; // a limit on the length, as the registration window keeps one
        }
    };
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本語"));
    QApplication::sendEvent(Edit(0), &commit);
    EXPECT_EQ(seen, (std::vector<core::Text>{u"", u"日", u"日本"}));
    EXPECT_EQ(f.TxtEvent(0).Text(), u"日本");
}

TEST_F(ControlsTest, CtrlVIsKeyPressTwentyTwoAndZeroCancelsThePaste) {
    FrmKeys& f = Keys();
    QGuiApplication::clipboard()->setText(QStringLiteral("貼付"));
    f.TxtEvent(0).SetFocus();
    // The paste is announced as a KeyPress with 22 before anything is inserted, so setting it to 0
    // leaves the box empty.
    f.cancelCode = 22;
    QTest::keyClick(Edit(0), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.keyPresses, (std::vector<int16_t>{22}));
    EXPECT_EQ(f.TxtEvent(0).Text(), u"");
    // With cancelling switched off, the same stroke on the same clipboard inserts the text. This
    // shows that the handler stopped the first paste and not a missing clipboard.
    f.cancelCode = -1;
    QTest::keyClick(Edit(0), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.TxtEvent(0).Text(), u"貼付");
}

TEST_F(ControlsTest, ACheckBoxClickTogglesBetweenZeroAndOneOnly) {
    FrmKeys& f = Keys();
    // The greyed state can be set by code, but clicks leave it for good: the first gives 0, and
    // the next ones go between 1 and 0.
    f.ChkStartUp.SetValue(ui::vbGrayed);
    EXPECT_EQ(f.ChkStartUp.Value(), 2);
    const int16_t expected[] = {0, 1, 0, 1};
    for (int16_t v : expected) {
        testing_support::Click(f.ChkStartUp);
        EXPECT_EQ(f.ChkStartUp.Value(), v);
    }
    // Four clicks give four events, so SetValue above raised none.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ChkStartUp_Click"), 4);
}

TEST_F(ControlsTest, ADropDownListHasNoSelectionUntilChosen) {
    FrmKeys& f = Keys();
    EXPECT_EQ(f.CmbMonth.ListIndex(), -1);
    EXPECT_EQ(f.CmbMonth.Text(), u"");
    EXPECT_EQ(f.CmbMonth.ListCount(), 3);
    // The list grows from three entries to four, which must leave both the empty selection and the
    // journal untouched.
    f.CmbMonth.AddItem(u"4月");
    EXPECT_EQ(f.CmbMonth.ListIndex(), -1) << "adding entries selects nothing";
    // The index counts from 0, so 1 is the second month. Handlers do not run for a selection made
    // by code.
    f.CmbMonth.SetListIndex(1);
    EXPECT_EQ(f.CmbMonth.Text(), u"2月");
    EXPECT_TRUE(journal.empty()) << "only the user's choice raises Click";
    auto* combo = testing_support::NativeWidget(f.CmbMonth);
    combo->setFocus();
    // Down moves from the second entry to the third, as a user would, and this raises Click with
    // the new text already set.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(journal.back(), "CmbMonth_Click 3月");
    // Setting -1 takes the selection away again and so empties the text.
    f.CmbMonth.SetListIndex(-1);
    EXPECT_EQ(f.CmbMonth.Text(), u"");
}

TEST_F(ControlsTest, TextBoxSelection) {
    FrmKeys& f = Keys();
    f.TxtEvent(0).SetText(u"未登録");
    f.TxtEvent(0).SetSelStart(0);
    f.TxtEvent(0).SetSelLength(3);
    EXPECT_EQ(f.TxtEvent(0).SelText(), u"未登録");
    EXPECT_EQ(f.TxtEvent(0).SelLength(), 3);
    // Setting the start drops the selection, so code that wants to select a range has to set the
    // start first and the length after it.
    f.TxtEvent(0).SetSelStart(1);
    EXPECT_EQ(f.TxtEvent(0).SelLength(), 0);
    EXPECT_EQ(f.TxtEvent(0).SelStart(), 1);
}

TEST_F(ControlsTest, LabelsLieBeneathWindowedControls) {
    FrmKeys& f = Keys();
    QWidget* client = testing_support::NativeClient(f);
    // The label was declared after the picture area, yet the picture covers it.
    const QPoint overlap(10, 4300 / 15);
    EXPECT_EQ(client->childAt(overlap), testing_support::NativeWidget(f.PicMsg));
    // Once the picture area is hidden, the label is found at the same point, which shows that it
    // was there beneath.
    f.PicMsg.SetVisible(false);
    EXPECT_EQ(client->childAt(overlap), testing_support::NativeWidget(f.LblUnder));
}

TEST_F(ControlsTest, ColoursAreFixedOrSystemColours) {
    FrmKeys& f = Keys();
    QWidget* label = testing_support::NativeWidget(f.LblUnder);
    f.LblUnder.SetForeColor(0x0000FF); // red as 0x00BBGGRR
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    f.LblUnder.SetForeColor(0xFF0000);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // A system colour is kept as a code, the high bit plus its index, and looked up only for the
    // widget: BackColor gives back 0x80000005 while the palette shows the application's Base
    // colour.
    f.LblUnder.SetBackColor(ui::SystemColor(ui::COLOR_WINDOW));
    EXPECT_EQ(label->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(f.LblUnder.BackColor(), 0x80000005u);
    // A disabled box keeps its background colour.
    f.TxtEvent(2).SetEnabled(false);
    EXPECT_EQ(Edit(2)->palette().color(QPalette::Disabled, QPalette::Base),
              QApplication::palette().color(QPalette::Button));
}

TEST_F(ControlsTest, TheClassicJapaneseFontIsServedByAnInstalledOne) {
    FrmKeys& f = Keys();
    // No name is given here, so the font keeps its default name, which is checked at the end.
    f.LblUnder.SetFont(ui::Font{.Size = 14.25f, .Bold = true});
    // QFontInfo reports the font that is really used, where QFont would only repeat the request.
    // The test therefore needs one of the two families below on the machine.
    const QFontInfo info(testing_support::NativeWidget(f.LblUnder)->font());
    EXPECT_TRUE(info.family() == QStringLiteral("IPAPGothic") ||
                info.family() == QStringLiteral("Noto Sans CJK JP"))
        << info.family().toStdString();
    EXPECT_TRUE(info.bold());
    // The property still answers with the size and name that were asked for, although another
    // family draws the text.
    EXPECT_EQ(f.LblUnder.Font().Size, 14.25f);
    EXPECT_EQ(f.LblUnder.Font().Name, u"ＭＳ Ｐゴシック");
}

TEST_F(ControlsTest, AnIndexWithoutAMemberIsSubscriptOutOfRange) {
    try {
        (void)Keys().TxtEvent(3);
        FAIL();
    } catch (const core::RuntimeError& e) {
        EXPECT_EQ(e.Number(), 9);
    }
}

// One control of each kind that takes values a property can refuse.
class FrmValues : public ui::Form {
public:
    FrmValues() : ui::Form({.Caption = u"Values", .Width = 4000, .Height = 3000}) {}
    // With two entries the valid indexes are 0 and 1, and -1 stands for no selection; the rows of
    // the test probe both sides of that range.
    ui::ComboBox CmbDay{
        this, {.Left = 120, .Top = 120, .Width = 855, .Height = 360, .List = {u"1日", u"2日"}}};
    // A single entry makes 1 the first index that is refused.
    ui::ListBox LstFiles{
        this, {.Left = 1080, .Top = 120, .Width = 1500, .Height = 900, .List = {u"A.TXT"}}};
    ui::CheckBox ChkFlag{
        this, {.Caption = u"ﾁｪｯｸ", .Left = 120, .Top = 600, .Width = 855, .Height = 255}};
    ui::TextBox TxtLine{this, {.Left = 120, .Top = 1080, .Width = 1500, .Height = 300}};
    // The design text ends its three lines in three different ways, which the line-end test reads
    // back.
    ui::TextBox TxtNote{this,
                        {.Text = u"一\r二\n三\r\n四",
                         .Left = 120,
                         .Top = 1500,
                         .Width = 2500,
                         .Height = 900,
                         .MultiLine = true}};
    ui::PictureBox PicArea{this, {.Left = 2700, .Top = 120, .Width = 1200, .Height = 900}};
};

TEST(ControlValuesTest, EveryRejectedValueIsAnInvalidPropertyValue) {
    struct Row {
        const char* name;
        // The setter receives the form as an argument because each row runs on a newly made one.
        std::function<void(FrmValues&)> set;
        // The number that the call must raise, or 0 when the value is accepted.
        int error;
    };
    const Row rows[] = {
        {"a drop-down index past the end", [](FrmValues& f) { f.CmbDay.SetListIndex(2); }, 380},
        {"a drop-down index below -1", [](FrmValues& f) { f.CmbDay.SetListIndex(-2); }, 380},
        {"no selection", [](FrmValues& f) { f.CmbDay.SetListIndex(-1); }, 0},
        {"the last entry", [](FrmValues& f) { f.CmbDay.SetListIndex(1); }, 0},
        {"removing past the end", [](FrmValues& f) { f.CmbDay.RemoveItem(2); }, 380},
        {"removing below the first", [](FrmValues& f) { f.CmbDay.RemoveItem(-1); }, 380},
        {"a list-box index past the end", [](FrmValues& f) { f.LstFiles.SetListIndex(1); }, 380},
        {"a list-box index below -1", [](FrmValues& f) { f.LstFiles.SetListIndex(-2); }, 380},
        {"a check value past greyed", [](FrmValues& f) { f.ChkFlag.SetValue(3); }, 380},
        {"a negative check value", [](FrmValues& f) { f.ChkFlag.SetValue(-1); }, 380},
        {"greyed", [](FrmValues& f) { f.ChkFlag.SetValue(ui::vbGrayed); }, 0},
        {"a negative selection start", [](FrmValues& f) { f.TxtLine.SetSelStart(-1); }, 380},
        {"a negative selection length", [](FrmValues& f) { f.TxtLine.SetSelLength(-1); }, 380},
        {"a zero picture scale width", [](FrmValues& f) { f.PicArea.SetScaleWidth(0); }, 380},
        {"a zero picture scale height", [](FrmValues& f) { f.PicArea.SetScaleHeight(0); }, 380},
        {"a zero form scale width", [](FrmValues& f) { f.SetScaleWidth(0); }, 380},
        {"a zero form scale height", [](FrmValues& f) { f.SetScaleHeight(0); }, 380},
    };
    // Loaded hidden (the controls keep what code sets in their records until the widgets are
    // built) and shown: the same fault raises the same number.
    for (const bool shown : {false, true}) {
        for (const Row& row : rows) {
            FrmValues& f = ui::FormInstance<FrmValues>();
            // Load makes the form ready without showing it, which is the hidden case; the shown
            // case goes on from there.
            f.Load();
            if (shown) {
                testing_support::ShowActive(f);
            }
            EXPECT_EQ(testing_support::ErrorOf([&] { row.set(f); }), row.error)
                << row.name << (shown ? " (shown)" : " (hidden)");
            // Destroying the form within the loop gives each row the designed lists and values
            // again, so no row can depend on the one before. These tests have no fixture to do it
            // for them.
            ui::DestroyForms();
        }
    }
}

TEST(ControlValuesTest, AMultiLineBoxEndsLinesAlikeFromTheDesignAndFromCode) {
    // The form is neither loaded nor shown here, so the text comes from the control's own record.
    FrmValues& f = ui::FormInstance<FrmValues>();
    // A lone CR, a lone LF and CR LF each end one line; the box gives them back as CR LF.
    EXPECT_EQ(f.TxtNote.Text(), u"一\r\n二\r\n三\r\n四");
    // Emptying the box first makes sure that the second comparison sees the text set by code and
    // not what the design left there.
    f.TxtNote.SetText(u"");
    f.TxtNote.SetText(u"一\r二\n三\r\n四");
    EXPECT_EQ(f.TxtNote.Text(), u"一\r\n二\r\n三\r\n四");
    // Without a fixture, the test itself has to remove the shared form before others ask for it.
    ui::DestroyForms();
}

} // namespace
