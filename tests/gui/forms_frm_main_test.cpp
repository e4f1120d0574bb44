#include "forms/frm_main.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "forms/frm_event.h"
#include "tests/gui/calendar_fixture.h"
#include "tests/support/native_qt.h"

namespace {

using calendar_test::CalendarTest;
using core::Text;
using forms::FrmMain;
using forms::TheFrmEvent;
using forms::TheFrmMain;

class Registration : public CalendarTest {
protected:
    void SetUp() override {
        CalendarTest::SetUp();
        c.Put("Cal\\Event\\.keep", "");
        testing_support::ShowActive(TheFrmEvent());
        FrmMain& m = TheFrmMain();
        testing_support::ShowActive(m);
    }
    FrmMain& M() { return TheFrmMain(); }
    QWidget* W(ui::Control& control) { return testing_support::NativeWidget(control); }

    // Picks month and day through the lists as the user does (each pick loads that day).
    void Pick(int month, int day) {
        Choose(M().CmbMonth, month - 1);
        Choose(M().CmbDay, day - 1);
    }
    void Choose(ui::ComboBox& list, int index) {
        auto* combo = qobject_cast<QComboBox*>(W(list));
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QApplication::processEvents();
    }
    // Enables line i with its button and types the keys into it.
    void Edit(int16_t i, const QString& keys) {
        testing_support::Click(M().CmdEdit(i));
        QApplication::processEvents();
        Type(W(M().TxtEvent(i)), keys);
    }
    void Key(int16_t i, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(W(M().TxtEvent(i)), key, m);
        QApplication::processEvents();
    }
    std::string Entry() const {
        std::ifstream in(AutostartEntry(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(Registration, Layout) {
    FrmMain& m = M();
    EXPECT_EQ(m.Caption(), u"ｲﾍﾞﾝﾄ登録画面");
    EXPECT_EQ(m.CmbMonth.ListCount(), 12);
    EXPECT_EQ(m.CmbMonth.List(11), u"12月");
    EXPECT_EQ(m.CmbDay.ListCount(), 31);
    EXPECT_EQ(m.CmbDay.List(30), u"31日");
    EXPECT_EQ(m.CmbMonth.ListIndex(), -1);
    EXPECT_EQ(m.CmbDay.ListIndex(), -1);
    EXPECT_EQ(m.CmdEdit(0).Caption(), u"ｲﾍﾞﾝﾄ１");
    EXPECT_EQ(m.CmdEdit(4).Caption(), u"ｲﾍﾞﾝﾄ5");
    for (int16_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(m.TxtEvent(i).Enabled());
        EXPECT_EQ(m.TxtEvent(i).BackColor(), ui::SystemColor(ui::COLOR_BTNFACE));
    }
    // No settings file: "0" and unticked.
    EXPECT_EQ(m.CmbCheckDay.Text(), u"0");
    EXPECT_EQ(m.ChkStartUp.Value(), 0);
}

TEST_F(Registration, KeysOfTheChosenDate) {
    struct Row {
        int month, day;
        const char* key;
    } rows[] = {{12, 31, "1231"}, {1, 1, "0101"}, {2, 29, "0229"}};
    for (const Row& r : rows) {
        Pick(r.month, r.day);
        Edit(0, "x");
        Key(0, Qt::Key_Return);
        EXPECT_TRUE(HasDay(r.key)) << r.key;
    }
}

TEST_F(Registration, EditAndEnterSavesAndMovesToTheCheckBox) {
    Pick(1, 5);
    Edit(2, QStringLiteral("誕生日"));
    EXPECT_TRUE(M().TxtEvent(2).Enabled());
    EXPECT_EQ(M().TxtEvent(2).BackColor(), ui::SystemColor(ui::COLOR_WINDOW));
    // The placeholder was selected, so typing replaced it.
    EXPECT_EQ(M().TxtEvent(2).Text(), u"誕生日");
    EXPECT_EQ(M().ActiveControl(), &M().TxtEvent(2));
    Key(2, Qt::Key_Return);
    EXPECT_EQ(M().TxtEvent(2).Text(), u"誕生日"); // Enter typed nothing
    EXPECT_EQ(QApplication::focusWidget(), W(M().ChkStartUp));
    EXPECT_EQ(M().ActiveControl(), &M().ChkStartUp);
    EXPECT_FALSE(M().TxtEvent(2).Enabled());
    EXPECT_EQ(M().TxtEvent(2).BackColor(), ui::SystemColor(ui::COLOR_BTNFACE));
    EXPECT_EQ(DayBytes("0105"), Sjis(u"未登録\r\n未登録\r\n誕生日\r\n未登録\r\n未登録\r\n"));
    // Saving leaves the event window as it was; the next pick of the day loads both windows.
    EXPECT_EQ(TheFrmEvent().LblEvent(2).Caption(), u"未登録");
    Pick(1, 5);
    EXPECT_EQ(TheFrmEvent().LblEvent(2).Caption(), u"誕生日");
}

TEST_F(Registration, TabAndClicksSaveBeforeTheNextHandler) {
    Pick(3, 3);
    Edit(0, " a ");
    QTest::keyClick(W(M().TxtEvent(0)), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(DayBytes("0303"), Sjis(u" a \r\n未登録\r\n未登録\r\n未登録\r\n未登録\r\n"));

    // A click on "登録解除" saves first, then asks.
    Edit(1, "b");
    boxes.answers = {ui::vbNo};
    testing_support::Click(M().CmdDelete);
    QApplication::processEvents();
    EXPECT_EQ(DayBytes("0303"), Sjis(u" a \r\nb\r\n未登録\r\n未登録\r\n未登録\r\n"));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].prompt, u"3月3日分のｲﾍﾞﾝﾄ登録情報を解除しますか？");
    EXPECT_EQ(boxes.calls[0].title, u"登録の解除");
    EXPECT_EQ(boxes.calls[0].buttons, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    EXPECT_TRUE(HasDay("0303"));

    // Yes deletes the day and both windows show the placeholder.
    boxes.answers = {ui::vbYes};
    testing_support::Click(M().CmdDelete);
    QApplication::processEvents();
    EXPECT_FALSE(HasDay("0303"));
    EXPECT_EQ(M().TxtEvent(0).Text(), u"未登録");
    EXPECT_EQ(TheFrmEvent().LblEvent(0).Caption(), u"未登録");
}

TEST_F(Registration, ThirtyByteLimit) {
    Pick(4, 1);
    Edit(0, QString(30, QChar(u'a')));
    const int before = beeps.count;
    Key(0, Qt::Key_B);
    EXPECT_EQ(M().TxtEvent(0).Text(), Text(30, u'a'));
    EXPECT_EQ(beeps.count, before + 1);
    // Backspace still works.
    Key(0, Qt::Key_Backspace);
    EXPECT_EQ(M().TxtEvent(0).Text(), Text(29, u'a'));
    // At 29 bytes one full-width character still goes in, then nothing more.
    Type(W(M().TxtEvent(0)), QStringLiteral("漢字"));
    EXPECT_EQ(M().TxtEvent(0).Text(), Text(29, u'a') + u"漢");
    // A selection is replaced even at the limit.
    M().TxtEvent(0).SetSelStart(0);
    M().TxtEvent(0).SetSelLength(1);
    Type(W(M().TxtEvent(0)), QStringLiteral("z"));
    EXPECT_EQ(M().TxtEvent(0).Text(), u"z" + Text(28, u'a') + u"漢");
}

TEST_F(Registration, FifteenFullWidthCharactersAreTheLimit) {
    Pick(4, 2);
    Edit(0, QString(15, QChar(u'あ')));
    Key(0, Qt::Key_A);
    Type(W(M().TxtEvent(0)), QStringLiteral("ｱ"));
    EXPECT_EQ(M().TxtEvent(0).Text(), Text(15, u'あ'));
}

TEST_F(Registration, CharactersTheCodePageLacksAreRefused) {
    Pick(5, 5);
    Edit(0, QStringLiteral("a"));
    const int before = beeps.count;
    // A character beyond the first plane arrives as one key stroke with two units.
    QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("😀"));
    QApplication::sendEvent(W(M().TxtEvent(0)), &emoji);
    Type(W(M().TxtEvent(0)), QStringLiteral("é?"));
    EXPECT_EQ(M().TxtEvent(0).Text(), u"a?");
    EXPECT_EQ(beeps.count, before + 2);
    // In one input-method commit, a real "?" goes in beside a refused character.
    QInputMethodEvent mixed;
    mixed.setCommitString(QStringLiteral("?\u00e9"));
    QApplication::sendEvent(W(M().TxtEvent(0)), &mixed);
    EXPECT_EQ(M().TxtEvent(0).Text(), u"a??");
    EXPECT_EQ(beeps.count, before + 3);
    // A paste that holds such a character is refused whole; a clean one goes in.
    QApplication::clipboard()->setText(QStringLiteral("x\u00e9y"));
    Key(0, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(M().TxtEvent(0).Text(), u"a??");
    EXPECT_EQ(beeps.count, before + 4);
    QApplication::clipboard()->setText(QStringLiteral("日本"));
    Key(0, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(M().TxtEvent(0).Text(), u"a??日本");
    Key(0, Qt::Key_Return);
    EXPECT_EQ(DayBytes("0505"), Sjis(u"a??日本\r\n未登録\r\n未登録\r\n未登録\r\n未登録\r\n"));
}

TEST_F(Registration, PasteFromTheMenuAndDropRefuseWhatTheCodePageLacks) {
    Pick(5, 6);
    Edit(1, QStringLiteral("a"));
    auto* edit = static_cast<QLineEdit*>(W(M().TxtEvent(1)));
    auto menuPaste = [edit](const QString& clip) {
        testing_support::PasteFromContextMenu(edit, clip);
    };
    auto drop = [edit](const QString& text) { testing_support::DropText(edit, text); };
    const int before = beeps.count;
    menuPaste(QStringLiteral("x\u00e9y"));
    drop(QStringLiteral("😀"));
    EXPECT_EQ(M().TxtEvent(1).Text(), u"a");
    EXPECT_EQ(beeps.count, before + 2);
    // Neither raises KeyPress, so the 30-byte limit does not hold them back.
    M().TxtEvent(1).SetText(Text(30, u'b'));
    edit->end(false);
    menuPaste(QStringLiteral("日本"));
    EXPECT_EQ(M().TxtEvent(1).Text(), Text(30, u'b') + u"日本");
    EXPECT_EQ(beeps.count, before + 2);
    Key(1, Qt::Key_Return);
    EXPECT_EQ(DayBytes("0506"),
              Sjis(u"未登録\r\n" + Text(30, u'b') + u"日本\r\n未登録\r\n未登録\r\n未登録\r\n"));
}

TEST_F(Registration, HomeClearsTheLineAndLeavingRemovesItFromTheFile) {
    Day("0606", {u"一", u"二", u"未登録", u"未登録", u"未登録"});
    Pick(6, 6);
    EXPECT_EQ(M().TxtEvent(1).Text(), u"二");
    testing_support::Click(M().CmdEdit(1));
    Key(1, Qt::Key_Home);
    EXPECT_EQ(M().TxtEvent(1).Text(), u"");
    Key(1, Qt::Key_Return);
    EXPECT_EQ(DayBytes("0606"), Sjis(u"一\r\n\r\n未登録\r\n未登録\r\n未登録\r\n"));
    // Clearing the last event removes the day.
    testing_support::Click(M().CmdEdit(0));
    Key(0, Qt::Key_Home);
    Key(0, Qt::Key_Return);
    EXPECT_FALSE(HasDay("0606"));
}

TEST_F(Registration, PlaceholderOrBlanksWriteNothing) {
    Pick(7, 7);
    Edit(3, QStringLiteral("未登録"));
    Key(3, Qt::Key_Return);
    EXPECT_FALSE(HasDay("0707"));
    Edit(3, QStringLiteral("  　"));
    Key(3, Qt::Key_Return);
    EXPECT_FALSE(HasDay("0707"));
}

TEST_F(Registration, LinesOnlyForDaysThatExist) {
    struct Row {
        int month, day; // 0: no choice
        bool editable;
    } rows[] = {{2, 30, false}, {4, 31, false}, {2, 29, true}, {12, 31, true}};
    for (const Row& r : rows) {
        Pick(r.month, r.day);
        const int before = beeps.count;
        testing_support::Click(M().CmdEdit(0));
        QApplication::processEvents();
        EXPECT_EQ(M().TxtEvent(0).Enabled(), r.editable) << r.month << "/" << r.day;
        EXPECT_EQ(beeps.count, before + (r.editable ? 0 : 1));
        if (r.editable) {
            Key(0, Qt::Key_Return);
        }
    }
    // No date chosen at all.
    ui::DestroyForms();
    testing_support::ShowActive(TheFrmMain());
    testing_support::Click(M().CmdEdit(0));
    EXPECT_FALSE(M().TxtEvent(0).Enabled());
}

TEST_F(Registration, OldFilesOfImpossibleDaysCanStillBeReadAndDeleted) {
    Day("0230", {u"古い"});
    Day("0000", {u"日付なし"});
    Pick(2, 30);
    EXPECT_EQ(M().TxtEvent(0).Text(), u"古い");
    boxes.answers = {ui::vbYes};
    testing_support::Click(M().CmdDelete);
    EXPECT_FALSE(HasDay("0230"));
    // With no date chosen the question has only its fixed text, and Yes removes 0000.edt.
    ui::DestroyForms();
    testing_support::ShowActive(TheFrmMain());
    boxes.answers = {ui::vbYes};
    testing_support::Click(M().CmdDelete);
    EXPECT_EQ(boxes.calls.back().prompt, u"分のｲﾍﾞﾝﾄ登録情報を解除しますか？");
    EXPECT_FALSE(HasDay("0000"));
}

TEST_F(Registration, CloseWritesTheSettingsAndTheShortcut) {
    M().CmbCheckDay.SetListIndex(2);
    M().ChkStartUp.SetValue(1);
    testing_support::Click(M().CmdClose);
    EXPECT_FALSE(TheFrmMain().IsLoaded());
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:2\r\nSTART:1\r\n");
    EXPECT_EQ(Entry(), "[Desktop Entry]\nType=Application\nName=Soravintheque\nExec=\"" +
                           c.Native() + "/Cal/soravintheque\"\n");
    EXPECT_EQ(store::CheckDaysOf(MdlMain::ReadCheckDays()), 2);

    // Greyed (from the file) writes START:2 again and removes the shortcut.
    Ini("CHECK:2\r\nSTART:2\r\n");
    testing_support::ShowActive(TheFrmMain());
    EXPECT_EQ(M().ChkStartUp.Value(), 2);
    testing_support::Click(M().CmdClose);
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:2\r\nSTART:2\r\n");
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));

    // No CHECK line: no selection, written back as "CHECK:" alone; unticked removes again.
    Ini("START:0\r\n");
    testing_support::ShowActive(TheFrmMain());
    EXPECT_EQ(M().CmbCheckDay.ListIndex(), -1);
    testing_support::Click(M().CmdClose);
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:\r\nSTART:0\r\n");
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
}

// Where the program folder's name holds a newline, no autostart entry can start it: the close
// says so and saves the box unticked, so nobody believes the program will start at log-on.
TEST_F(Registration, AShortcutThatCannotBeMadeIsToldAndSavedUnticked) {
    c.Put("Cal\nTools\\soravintheque", "");
    programFile.SetWindowsPath(u"C:\\Cal\nTools\\soravintheque");
    M().CmbCheckDay.SetListIndex(1);
    M().ChkStartUp.SetValue(1);
    testing_support::Click(M().CmdClose);
    EXPECT_FALSE(TheFrmMain().IsLoaded());
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_NE(boxes.calls[0].prompt.find(u"改行"), Text::npos);
    EXPECT_NE(boxes.calls[0].prompt.find(u"ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを登録できません"), Text::npos);
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:1\r\nSTART:0\r\n");
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
    testing_support::ShowActive(TheFrmMain());
    EXPECT_EQ(M().ChkStartUp.Value(), 0);
}

// A hand-made day with a line longer than a box holds (the box shows it cut), and bytes that
// are no code page 932 (shown as "・"): lines opened and left as they stand, and another line
// edited, leave both as they were on disk.
TEST_F(Registration, LinesLeftAsTheyStandKeepTheirBytes) {
    const std::string longLine(100000, 'L');
    c.Put("Cal\\Event\\0315.edt", "one\r\n\x81 x\r\n" + longLine + "\r\n");
    Pick(3, 15);
    testing_support::Click(M().CmdEdit(2));
    Key(2, Qt::Key_Return);
    testing_support::Click(M().CmdEdit(1));
    Key(1, Qt::Key_Return);
    Edit(0, QStringLiteral("1"));
    Key(0, Qt::Key_Return);
    // Typing replaces the selected line. The long line is compared, not printed.
    EXPECT_TRUE(DayBytes("0315") ==
                "1\r\n\x81 x\r\n" + longLine + "\r\n" + Sjis(u"未登録\r\n未登録\r\n"));
}

// Another instance saved a line of the shown day meanwhile: leaving a line keeps the other
// instance's line in the file and shows it.
TEST_F(Registration, AnotherWritersLineIsKeptAndShownAfterASave) {
    Day("0314", {u"一", u"二", u"三"});
    Pick(3, 14);
    Day("0314", {u"一", u"よそで書いた二", u"三"});
    Edit(2, QStringLiteral("x"));
    Key(2, Qt::Key_Return);
    EXPECT_EQ(DayBytes("0314"), Sjis(u"一\r\nよそで書いた二\r\nx\r\n未登録\r\n未登録\r\n"));
    EXPECT_EQ(M().TxtEvent(1).Text(), u"よそで書いた二");
    EXPECT_EQ(TheFrmEvent().LblEvent(1).Caption(), u"よそで書いた二");
    EXPECT_EQ(M().TxtEvent(2).Text(), u"x");
}

TEST_F(Registration, AWindowManagerCloseIsTheCloseButton) {
    // The window has no close box; a window manager that offers one anyway gets "閉じる":
    // the line being edited is saved as it is left, then the settings and the shortcut.
    Pick(2, 14);
    Edit(1, QStringLiteral("記念日"));
    M().CmbCheckDay.SetListIndex(3);
    M().ChkStartUp.SetValue(1);
    testing_support::NativeWindow(M())->close();
    EXPECT_FALSE(TheFrmMain().IsLoaded());
    EXPECT_EQ(DayBytes("0214"), Sjis(u"未登録\r\n記念日\r\n未登録\r\n未登録\r\n未登録\r\n"));
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:3\r\nSTART:1\r\n");
    EXPECT_TRUE(std::filesystem::exists(AutostartEntry()));
}

TEST_F(Registration, AClickTogglesTheCheckBox) {
    testing_support::Click(M().ChkStartUp);
    EXPECT_EQ(M().ChkStartUp.Value(), 1);
    testing_support::Click(M().ChkStartUp);
    EXPECT_EQ(M().ChkStartUp.Value(), 0);
}

} // namespace
