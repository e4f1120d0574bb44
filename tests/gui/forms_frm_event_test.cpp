/*
 * Runs the event window through start-up, day stepping, the tray and exit, using the fixture's
 * clock, tray, message boxes and beep counter. Cases that depend on events write the settings and
 * day files first, then run MdlMain::Main and read the result from the form's controls. Tray input
 * reaches the form as posted mouse messages, as raised mouse moves or through the tray's own menu.
 * Cases that end the program run in a child process, so the parent judges them by exit code, by
 * text on stderr and by the files left on disk.
 */
#include "forms/frm_event.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "forms/frm_about.h"
#include "forms/frm_main.h"
#include "tests/gui/calendar_fixture.h"
#include "tests/support/modal_actions.h"
#include "tests/support/native_qt.h"

namespace {

using calendar_test::CalendarTest;
using core::Text;
using forms::FrmEvent;
using forms::TheFrmEvent;
using forms::TheFrmMain;

// Cases about captions, frames or the date line call TheFrmEvent() directly; those that need day
// files or the tray icon go through StartWith, because Main has to run for them.
class EventWindow : public CalendarTest {
protected:
    // Start-up with a look-ahead and day files at the given offsets from 23 January 2000.
    FrmEvent& StartWith(int checkDays, std::initializer_list<int> offsets) {
        // The files have to be in place before Main runs, since the start reads them. A case that
        // wants another date must set the clock before calling this, as the offsets count from
        // clock.Today().
        Ini("CHECK:" + std::to_string(checkDays) + "\r\nSTART:0\r\n");
        // Each offset gets a day file whose first line names the offset, so a label shows which
        // file it came from: offset 3 gives "イベント3" under the key of 26 January.
        for (int o : offsets) {
            Day(core::ToUtf8(store::DayKeyOf(core::AddDays(clock.Today(), o))),
                {u"イベント" + core::NumberText(o)});
        }
        MdlMain::Main();
        return TheFrmEvent();
    }
    void Tray(uint32_t mouseMessage) { platform::PostTrayMessage(MdlMain::TrayIcon, mouseMessage); }
    static void Press(ui::CommandButton& b) { testing_support::Click(b); }
};

TEST_F(EventWindow, Caption) {
    // The two blanks before the dash belong to the expected title.
    EXPECT_EQ(TheFrmEvent().Caption(), u"Soravintheque  - Version 1.00");
}

TEST_F(EventWindow, TheFramesBordersClearTheControlsTheyHold) {
    FrmEvent& f = TheFrmEvent();
    struct Row {
        const char* name;
        ui::Frame& frame;
        ui::Control& first; // the topmost control the frame holds
    } rows[] = {{"Frame(0)", f.Frame0, f.LblToday}, {"Frame(1)", f.Frame1, f.CmdDayChange(0)}};
    for (const Row& r : rows) {
        const testing_support::FrameRows frame =
            testing_support::RowsOfFrame(testing_support::NativeWidget(r.frame));
        // Stops the test when no border row was found, since the comparisons below mean nothing
        // without one. They then require the caption to straddle the border line and the first
        // control to start beneath it.
        ASSERT_GE(frame.border, 0) << r.name;
        EXPECT_LT(frame.captionTop, frame.border) << r.name;
        EXPECT_GT(frame.captionBottom, frame.border) << r.name;
        EXPECT_LT(frame.border, testing_support::NativeWidget(r.first)->y()) << r.name;
    }
}

TEST_F(EventWindow, TodayLineInFullWidthColouredByWeekday) {
    // Colours hold red in the lowest byte, so Sunday's 0x0000FF is red and Saturday's 0xFF0000 is
    // blue; other weekdays are black. The rows include a leap day and the last day of a year.
    struct Row {
        core::Date today;
        Text line;
        ui::Color color;
    } rows[] = {
        {{2000, 1, 23}, u"２０００年０１月２３日　日曜日", 0x0000FF},
        {{2000, 1, 22}, u"２０００年０１月２２日　土曜日", 0xFF0000},
        {{2000, 1, 24}, u"２０００年０１月２４日　月曜日", 0},
        {{2004, 2, 29}, u"２００４年０２月２９日　日曜日", 0x0000FF},
        {{1999, 12, 31}, u"１９９９年１２月３１日　金曜日", 0},
    };
    for (const Row& r : rows) {
        clock.SetToday(r.today);
        // A form that exists already would keep its old line, so each row drops the forms and lets
        // TheFrmEvent() build a new one under the new date.
        ui::DestroyForms();
        FrmEvent& f = TheFrmEvent();
        EXPECT_EQ(f.LblToday.Caption(), r.line);
        EXPECT_EQ(f.LblToday.ForeColor(), r.color) << core::ToUtf8(r.line);
    }
    // The line does not follow the clock by itself: only a change of date redraws it.
    clock.SetToday({2000, 1, 24});
    EXPECT_EQ(TheFrmEvent().LblToday.Caption(), u"１９９９年１２月３１日　金曜日");
}

// How many pixels of the message area differ from its background: its drawn text.
int TextPixels(ui::PictureBox& pic) {
    const QImage image = testing_support::SurfaceImage(pic);
    if (image.isNull()) {
        return 0;
    }
    // The top left pixel serves as the background, so the count is right only while no text or
    // border reaches that corner.
    const QRgb back = image.pixel(0, 0);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) != back ? 1 : 0;
        }
    }
    return n;
}

TEST_F(EventWindow, MessagesDrawnIntoThePictureArea) {
    // The only event is tomorrow's, so the window opens on offset 1 without a message. One step
    // back reaches today, where the message is drawn.
    FrmEvent& f = StartWith(1, {1});
    EXPECT_FALSE(f.PicMsg.Visible());
    Press(f.CmdDayChange(0));
    ASSERT_TRUE(f.PicMsg.Visible());
    const int today = TextPixels(f.PicMsg);
    EXPECT_GT(today, 50);
    // The second start has no look-ahead and no day file: 23 January plus 1 was 0124.edt, removed
    // below. Nothing is due then, and the other message is drawn into a new form.
    ui::DestroyForms();
    store::SetEventDir(u"C:\\Cal\\Event\\");
    c.Put("Cal\\Event\\Soravintheque.Ini", "CHECK:0\r\n");
    std::filesystem::remove(c.NativeOf("Cal\\Event\\0124.edt"));
    MdlMain::Main();
    // "本日のイベントはありません" is longer than "↑本日のイベント情報".
    EXPECT_GT(TextPixels(TheFrmEvent().PicMsg), today);
}

TEST_F(EventWindow, OnlyTodayHasEvents) {
    FrmEvent& f = StartWith(0, {0});
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbNormal);
    EXPECT_TRUE(f.PicMsg.Visible());
    EXPECT_EQ(f.LblDay.Caption(), u"0");
    EXPECT_EQ(f.LblTargetDate.Caption(), u"2000/01/23");
    EXPECT_EQ(f.LblEvent(0).Caption(), u"イベント0");
    // With a look-ahead of 0 the range is today alone, so there is no day to step to in either
    // direction.
    EXPECT_FALSE(f.CmdDayChange(0).Enabled());
    EXPECT_FALSE(f.CmdDayChange(1).Enabled());
    EXPECT_EQ(beeps.count, 1);
}

TEST_F(EventWindow, SteppingThroughTheLookAhead) {
    FrmEvent& f = StartWith(5, {1, 3});
    // The range ends at the last day that has an event, 3, and not at the look-ahead of 5. The
    // window opens on the first day that has one, 1.
    ASSERT_EQ(f.MaxOffset(), 3);
    EXPECT_EQ(f.CurrentOffset(), 1);
    EXPECT_FALSE(f.PicMsg.Visible());
    EXPECT_TRUE(f.CmdDayChange(0).Enabled());
    EXPECT_TRUE(f.CmdDayChange(1).Enabled());

    Press(f.CmdDayChange(0));
    EXPECT_EQ(f.CurrentOffset(), 0);
    EXPECT_TRUE(f.PicMsg.Visible());
    EXPECT_EQ(f.LblDay.Caption(), u"0");
    // Today has no day file, and its five lines show the placeholder instead of keeping the text
    // of the day shown before.
    for (int16_t i = 0; i < 5; ++i) {
        EXPECT_EQ(f.LblEvent(i).Caption(), u"未登録");
    }
    EXPECT_FALSE(f.CmdDayChange(0).Enabled());
    EXPECT_TRUE(f.CmdDayChange(1).Enabled());

    // Three presses lead from 0 to 3: day 2 has no events but is still a step of its own.
    Press(f.CmdDayChange(1));
    Press(f.CmdDayChange(1));
    Press(f.CmdDayChange(1));
    EXPECT_EQ(f.CurrentOffset(), 3);
    EXPECT_EQ(f.LblTargetDate.Caption(), u"2000/01/26");
    EXPECT_EQ(f.LblDay.Caption(), u"3");
    EXPECT_EQ(f.LblEvent(0).Caption(), u"イベント3");
    EXPECT_TRUE(f.CmdDayChange(0).Enabled());
    EXPECT_FALSE(f.CmdDayChange(1).Enabled());
}

TEST_F(EventWindow, DateListCrossesTheYearEnd) {
    // Set before StartWith, which derives the day file from the clock: 30 December plus 4 is 3
    // January of the next year.
    clock.SetToday({1999, 12, 30});
    FrmEvent& f = StartWith(4, {4});
    EXPECT_EQ(f.DateList()[0], u"1999/12/30");
    EXPECT_EQ(f.DateList()[1], u"1999/12/31");
    EXPECT_EQ(f.DateList()[2], u"2000/01/01");
    EXPECT_EQ(f.DateList()[4], u"2000/01/03");
    EXPECT_EQ(f.CurrentOffset(), 4);
}

TEST_F(EventWindow, LeftButtonOnTheIconShowsTheWindow) {
    // Without any event the program starts with its window hidden, which lets the tray cases see
    // the window appear.
    FrmEvent& f = StartWith(0, {});
    ASSERT_FALSE(f.Visible());
    Tray(platform::WM_MOUSEMOVE);
    EXPECT_FALSE(f.Visible());
    Tray(platform::WM_LBUTTONDOWN);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbNormal);
    // Shown already: stays shown.
    Tray(platform::WM_LBUTTONDOWN);
    EXPECT_TRUE(f.Visible());
}

TEST_F(EventWindow, MouseMovesDecodeTheTrayMessage) {
    FrmEvent& f = StartWith(0, {});
    const float tpp = ui::Screen::TwipsPerPixelX();
    // The X position carries the mouse message as message times twips per pixel. 512, 514 and a
    // small position that matches no button message must leave the window hidden.
    f.RaiseMouseMove(0, 0, 512 * tpp, 0);
    f.RaiseMouseMove(0, 0, 514 * tpp, 0);
    f.RaiseMouseMove(0, 0, 100, 0);
    EXPECT_FALSE(f.Visible());
    // The division has to drop the remainder. At 15 twips a pixel this is 7709, or 513.9 pixels,
    // which must still count as 513; rounding would make it 514.
    f.RaiseMouseMove(0, 0, 513 * tpp + tpp - 1, 0);
    EXPECT_TRUE(f.Visible());
}

TEST_F(EventWindow, TrayMenuOperateShowsTheWindow) {
    FrmEvent& f = StartWith(0, {});
    // Shows that the callback really ran; without it the expectations inside would be skipped
    // unnoticed if no menu opened. The callback is set up before the click because it has to act
    // while the menu is open.
    bool sawMenu = false;
    OnNextPopup([&](QMenu& menu) {
        sawMenu = true;
        EXPECT_NE(ActionCaptioned(menu, QStringLiteral("Soravinthequeの操作(&S)")), nullptr);
        EXPECT_NE(ActionCaptioned(menu, QStringLiteral("Soravinthequeの終了(&X)")), nullptr);
        QTest::keyClick(&menu, Qt::Key_S);
    });
    Tray(platform::WM_RBUTTONDOWN);
    EXPECT_TRUE(sawMenu);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbNormal);
    // The tray menu is not on the menu bar.
    EXPECT_FALSE(f.MnuTray.Visible());
}

// What a tray that draws the icon's menu itself gets: the tray menu's entries, following the
// items' captions and states; an entry chosen there acts once the desktop's call has returned.
TEST_F(EventWindow, TrayMenuForTraysThatDrawIt) {
    FrmEvent& f = StartWith(0, {});
    QMenu* menu = platform::TrayMenuOf(MdlMain::TrayIcon.hWnd);
    ASSERT_NE(menu, nullptr);
    // The same action objects are checked again after the items change, so the entries must be
    // updated in place and not replaced.
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Soravinthequeの操作(&S)"));
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_EQ(entries[2]->text(), QStringLiteral("Soravinthequeの終了(&X)"));
    EXPECT_TRUE(entries[0]->isEnabled() && entries[0]->isVisible());

    f.MnuTraySet.SetEnabled(false);
    f.MnuTrayEnd.SetVisible(false);
    f.MnuTraySet.SetCaption(u"操作(&O)");
    EXPECT_FALSE(entries[0]->isEnabled());
    EXPECT_FALSE(entries[2]->isVisible());
    EXPECT_EQ(entries[0]->text(), QStringLiteral("操作(&O)"));
    // Both items are restored first, since Qt ignores a trigger on a disabled action.
    f.MnuTraySet.SetEnabled(true);
    f.MnuTrayEnd.SetVisible(true);

    entries[0]->trigger();
    EXPECT_FALSE(f.Visible()) << "the handler ran inside the desktop's call";
    QApplication::processEvents();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbNormal);

    // Disabled between the choice and its turn: nothing runs.
    Press(f.CmdTaskTray);
    // The entry is still enabled when it is chosen, so the choice is accepted. The item's state
    // has to be looked at again when the queued handler gets its turn.
    entries[0]->trigger();
    f.MnuTraySet.SetEnabled(false);
    QApplication::processEvents();
    EXPECT_FALSE(f.Visible());
}

TEST_F(EventWindow, ToTheTray) {
    FrmEvent& f = StartWith(0, {0});
    Press(f.CmdTaskTray);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbMinimized);
    Tray(platform::WM_LBUTTONDOWN);
    EXPECT_TRUE(f.Visible());
    // Without a tray the window stays on the task bar, minimised.
    tray.available = false;
    Press(f.CmdTaskTray);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbMinimized);
}

TEST_F(EventWindow, EndAsksFirstAndNoKeepsRunning) {
    FrmEvent& f = StartWith(0, {0});
    // The answer is queued before the press, because the question is asked and answered while the
    // click is being handled.
    boxes.answers = {ui::vbNo};
    Press(f.CmdEnd);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].prompt, u"Soravinthequeを終了しますか？");
    EXPECT_EQ(boxes.calls[0].title, u"確認");
    // 0x124 is 0x4 + 0x20 + 0x100: Yes and No buttons, the question icon, and the second button,
    // No, as the default.
    EXPECT_EQ(boxes.calls[0].buttons, 0x124);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(tray.calls.size(), 1u); // only the NIM_ADD
}

TEST_F(EventWindow, EndAnsweredYesRemovesTheIconAndEnds) {
    // The statement runs in a child process, whose tray call list is lost to the parent. The
    // removal of the icon is therefore matched in what the child wrote to stderr.
    EXPECT_EXIT(
        {
            FrmEvent& f = StartWith(0, {0});
            boxes.answers = {ui::vbYes};
            Press(f.CmdEnd);
        },
        ::testing::ExitedWithCode(0), "NIM_DELETE uID=1");
}

TEST_F(EventWindow, MenuExitsEndWithoutAQuestion) {
    struct Route {
        const char* name;
        std::function<void(FrmEvent&)> run;
    } routes[] = {
        {"file menu", [](FrmEvent& f) { f.MnuEnd.Click(); }},
        {"tray menu", [](FrmEvent& f) { f.MnuTrayEnd.Click(); }},
        {"tray menu drawn by the desktop",
         [](FrmEvent& f) {
             (void)f;
             // Entry 2 is the exit item, after the operate item and the separator. Triggering it
             // only queues the handler, which runs in the processEvents call below.
             platform::TrayMenuOf(MdlMain::TrayIcon.hWnd)->actions().at(2)->trigger();
         }},
        {"close box", [](FrmEvent& f) { testing_support::NativeWindow(f)->close(); }},
    };
    for (const Route& r : routes) {
        EXPECT_EXIT(
            {
                FrmEvent& f = StartWith(0, {0});
                r.run(f);
                QApplication::processEvents();
                if (!boxes.calls.empty()) {
                    // Reached only if the route has not ended the process yet. A message box shown
                    // by then gives code 5, which does not match the expected 0.
                    std::exit(5);
                }
            },
            ::testing::ExitedWithCode(0), "NIM_DELETE uID=1")
            << r.name;
    }
}

TEST_F(EventWindow, ExitWithTheRegistrationWindowLoadedLeavesTheSettings) {
    Ini("CHECK:3\r\nSTART:0\r\n");
    EXPECT_EXIT(
        {
            FrmEvent& f = StartWith(3, {0});
            TheFrmMain().CmbCheckDay.SetListIndex(1);
            f.MnuEnd.Click();
        },
        ::testing::ExitedWithCode(0), "");
    // The child's files are visible to the parent. Had the exit stored the choice made in the
    // list, index 1, the file would say CHECK:1.
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:3\r\nSTART:0\r\n");
}

TEST_F(EventWindow, ExitFromTheTrayWhileALineIsEditedSavesIt) {
    EXPECT_EXIT(
        {
            FrmEvent& f = StartWith(0, {0});
            testing_support::QueueModalAction([&](ui::Form& shown) {
                // The queued action gets whichever form opens next, so the cast is valid only
                // because CmdSet opens the registration window. It is queued before the click,
                // which does not return while that window is modal.
                auto& m = static_cast<forms::FrmMain&>(shown);
                testing_support::MakeActive(testing_support::NativeWindow(m));
                // Indexes count from 0, so 0 and 22 choose 1 January's month and day 23, the day
                // stored as 0123.
                m.CmbMonth.SetListIndex(0);
                m.CmbDay.SetListIndex(22);
                testing_support::Click(m.CmdEdit(2));
                Type(testing_support::NativeWidget(m.TxtEvent(2)), QStringLiteral("abc"));
                // The tray menu still works while the registration window is modal.
                f.MnuTrayEnd.Click();
            });
            f.CmdSet.Click();
        },
        ::testing::ExitedWithCode(0), "NIM_DELETE uID=1");
    // The day file began with one line. The save writes all five, with the placeholder for those
    // that hold no event.
    EXPECT_EQ(DayBytes("0123"), Sjis(u"イベント0\r\n未登録\r\nabc\r\n未登録\r\n未登録\r\n"));
    // The settings stay as they were.
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:0\r\nSTART:0\r\n");
}

TEST_F(EventWindow, MenusOpenTheOtherWindowsModal) {
    FrmEvent& f = StartWith(0, {0});
    std::vector<Text> shown;
    testing_support::QueueModalAction([&](ui::Form& w) {
        shown.push_back(w.Caption());
        // The action has to close the window itself, or the menu click that opened it modally
        // would not return.
        static_cast<forms::FrmMain&>(w).CmdClose.Click();
    });
    f.MnuEvent.Click();
    testing_support::QueueModalAction([&](ui::Form& w) {
        shown.push_back(w.Caption());
        static_cast<forms::FrmAbout&>(w).CmdClose.Click();
    });
    f.MnuVersion.Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], u"ｲﾍﾞﾝﾄ登録画面");
    EXPECT_EQ(shown[1], u"Soravinthequeについて");
    EXPECT_TRUE(f.Visible());
}

TEST_F(EventWindow, MenuCaptions) {
    FrmEvent& f = TheFrmEvent();
    EXPECT_EQ(f.MnuFile.Caption(), u"ﾌｧｲﾙ(&F)");
    EXPECT_EQ(f.MnuEvent.Caption(), u"ｲﾍﾞﾝﾄ登録(&I)");
    // Without an ampersand the X is plain text and no access key, unlike the tray menu's "(&X)".
    EXPECT_EQ(f.MnuEnd.Caption(), u"終了(X)");
    EXPECT_EQ(f.MnuAbout.Caption(), u"About(&A)");
    EXPECT_EQ(f.MnuVersion.Caption(), u"Soravinthequeについて...");
    EXPECT_EQ(f.MnuTray.Caption(), u"ﾀｽｸﾄﾚｲ用ﾒﾆｭｰ");
    EXPECT_FALSE(f.MnuTray.Visible());
}

} // namespace
