#include "app/mdl_main.h"

#include <csignal>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "forms/frm_event.h"
#include "forms/frm_main.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/gui/calendar_fixture.h"
#include "tests/support/fake_date_change.h"
#include "tests/support/modal_actions.h"
#include "tests/support/native_qt.h"
#include "ui/error_trap.h"

namespace {

using calendar_test::CalendarTest;
using core::Text;
using forms::TheFrmEvent;
using forms::TheFrmMain;

using MainTest = CalendarTest;

TEST_F(MainTest, CreatesTheEventFolderAndRegistersTheIcon) {
    c.Put("Cal\\soravintheque", "");
    MdlMain::Main();
    EXPECT_EQ(MdlMain::EventDir(), u"C:\\Cal\\Event\\");
    EXPECT_TRUE(platform::IsFolder(u"C:\\Cal\\Event"));
    ASSERT_EQ(tray.calls.size(), 1u);
    const platform::NOTIFYICONDATA& d = tray.calls[0].data;
    EXPECT_EQ(tray.calls[0].message, platform::NIM_ADD);
    EXPECT_EQ(d.cbSize, 88u);
    EXPECT_EQ(d.hWnd, static_cast<uint32_t>(TheFrmEvent().hWnd()));
    EXPECT_EQ(d.uID, 1u);
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 512u);
    EXPECT_EQ(d.hIcon, static_cast<uint32_t>(TheFrmEvent().IconHandle()));
    EXPECT_NE(d.hIcon, 0u);
    char tip[64];
    std::memset(tip, ' ', sizeof tip);
    std::memcpy(tip, "Soravintheque", 13);
    tip[13] = '\0';
    EXPECT_EQ(std::memcmp(d.szTip, tip, 64), 0);
}

TEST_F(MainTest, RefusesAProgramFolderWindowsFormCannotName) {
    struct Row {
        std::string folder;
        Text character;
    };
    const Row rows[] = {{"star*dir", u"*"}, {"what?dir", u"?"}, {"back\\slash", u"\\"}};
    for (const Row& r : rows) {
        c.Put(r.folder + "/soravintheque", "");
        programFile.SetWindowsPath(u"");
        programFile.SetNativePath(c.Native() + "/" + r.folder + "/soravintheque");
        boxes.calls.clear();
        MdlMain::Main();
        programFile.SetNativePath("");
        ASSERT_EQ(boxes.calls.size(), 1u) << r.folder;
        const Text& prompt = boxes.calls[0].prompt;
        EXPECT_NE(prompt.find(u"\"" + r.character + u"\""), Text::npos) << r.folder;
        EXPECT_NE(prompt.find(platform::FromNativeName(r.folder)), Text::npos) << r.folder;
        // Nothing was made: no Event folder anywhere, no tray icon.
        EXPECT_FALSE(std::filesystem::exists(c.Native() + "/" + r.folder + "/Event"));
        EXPECT_FALSE(std::filesystem::exists(c.Native() + "/Event"));
        EXPECT_FALSE(std::filesystem::exists("/back/slash"));
        EXPECT_TRUE(tray.calls.empty());
    }
}

// A start that may not run says why in a notice of the program's, its cause in words and the
// refusal's own after them: an instance that did not answer, or no place for the check.
TEST_F(MainTest, AStartThatMayNotRunSaysWhyInABox) {
    struct Row {
        bool unanswered;
        std::string why;
        Text cause;
    };
    const Row rows[] = {
        {true, "the running instance (process 42) did not answer within 5 s; it may be stopped",
         u"応答しない"},
        {false, "no private place for the one-instance check: /run/user/1000 is open to others",
         u"確認できない"},
    };
    for (const Row& r : rows) {
        boxes.calls.clear();
        MdlMain::SayNotStarted(r.unanswered, "not started: " + r.why);
        ASSERT_EQ(boxes.calls.size(), 1u) << r.why;
        const auto& box = boxes.calls[0];
        EXPECT_EQ(box.buttons, ui::vbOKOnly + ui::vbCritical) << r.why;
        EXPECT_EQ(box.title, u"Soravintheque");
        EXPECT_NE(box.prompt.find(r.cause), Text::npos) << r.why;
        EXPECT_NE(box.prompt.find(platform::FromNativeName(r.why)), Text::npos) << r.why;
    }
}

TEST_F(MainTest, NoEventsLeavesOnlyTheIcon) {
    MdlMain::Main();
    forms::FrmEvent& f = TheFrmEvent();
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbMinimized);
    EXPECT_FALSE(f.CmdDayChange(0).Enabled());
    EXPECT_FALSE(f.CmdDayChange(1).Enabled());
    EXPECT_TRUE(f.PicMsg.Visible());
    EXPECT_EQ(f.LblTargetDate.Caption(), u"");
    EXPECT_EQ(f.LblDay.Caption(), u"");
    EXPECT_EQ(f.LblEvent(0).Caption(), u"未登録");
    EXPECT_EQ(beeps.count, 0);
    // The registration window was not needed, so it was not loaded.
    EXPECT_FALSE(TheFrmMain().IsLoaded());
}

TEST_F(MainTest, ScanFindsTheFarthestAndOpensOnTheNearest) {
    Ini("CHECK:5\r\nSTART:0\r\n");
    Day("0124", {u"一日後"});
    Day("0126", {u"三日後"});
    MdlMain::Main();
    forms::FrmEvent& f = TheFrmEvent();
    EXPECT_EQ(MdlMain::CheckDays, 5);
    EXPECT_EQ(f.MaxOffset(), 3);
    EXPECT_EQ(f.CurrentOffset(), 1);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.LblDay.Caption(), u"1");
    EXPECT_EQ(f.LblTargetDate.Caption(), u"2000/01/24");
    EXPECT_EQ(f.LblEvent(0).Caption(), u"一日後");
    EXPECT_EQ(beeps.count, 1);
    // Loading the day loaded the registration window hidden, with its settings.
    EXPECT_TRUE(TheFrmMain().IsLoaded());
    EXPECT_FALSE(TheFrmMain().Visible());
    EXPECT_EQ(TheFrmMain().TxtEvent(0).Text(), u"一日後");
    EXPECT_EQ(TheFrmMain().CmbCheckDay.Text(), u"5");
}

TEST_F(MainTest, LookAheadZeroLooksAtTodayAlone) {
    Day("0124", {u"明日"});
    MdlMain::Main();
    EXPECT_FALSE(TheFrmEvent().Visible());
}

TEST_F(MainTest, HandEditedCheckValuesAboveFiveCountAsFive) {
    Ini("CHECK:9\r\nSTART:7\r\n");
    Day("0128", {u"五日後"});
    MdlMain::Main();
    forms::FrmEvent& f = TheFrmEvent();
    EXPECT_EQ(MdlMain::CheckDays, 5);
    EXPECT_EQ(f.MaxOffset(), 5);
    EXPECT_EQ(f.CurrentOffset(), 5);
    EXPECT_EQ(TheFrmMain().CmbCheckDay.ListIndex(), 5);
    EXPECT_EQ(TheFrmMain().ChkStartUp.Value(), 0);
}

TEST_F(MainTest, WithoutATrayTheWindowStaysOnTheTaskBar) {
    tray.available = false;
    MdlMain::Main();
    forms::FrmEvent& f = TheFrmEvent();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbMinimized);
    // The tray comes later: the window goes into it.
    tray.available = true;
    platform::NotifyTrayAppeared();
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbMinimized);
}

TEST_F(MainTest, ATrayFoundMissingAfterTheStartBringsOnlyATrayedWindowBack) {
    // The desktop's answer comes on the event loop, after Main went on as if a tray were there.
    struct Row {
        const char* name;
        bool eventTomorrow;
        int16_t stateAfter;
    } rows[] = {
        {"in the tray: back, minimised", false, ui::vbMinimized},
        {"shown with an event: untouched", true, ui::vbNormal},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.eventTomorrow) {
            Ini("CHECK:1\r\nSTART:0\r\n");
            Day("0124", {u"明日"});
        }
        MdlMain::Main();
        forms::FrmEvent& f = TheFrmEvent();
        EXPECT_EQ(f.Visible(), r.eventTomorrow);
        platform::NotifyTrayMissing();
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.WindowState(), r.stateAfter);
        // As without a tray from the start: a tray that appears takes a minimised window.
        platform::NotifyTrayAppeared();
        EXPECT_EQ(f.Visible(), r.eventTomorrow);
        ui::DestroyForms();
    }
}

// A tray that goes later (a panel restarting, the extension switched off) brings the window
// in it back every time, as a start without a tray would; one that comes takes it again. A
// window out of the tray is left as it is.
TEST_F(MainTest, EveryTimeTheTrayGoesTheWindowInItComesBack) {
    MdlMain::Main();
    forms::FrmEvent& f = TheFrmEvent();
    ASSERT_FALSE(f.Visible());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 2) {
            // Hidden, the window system may no longer report the window minimised.
            f.SetWindowState(ui::vbNormal);
        }
        platform::NotifyTrayMissing();
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.WindowState(), ui::vbMinimized);
        platform::NotifyTrayAppeared();
        EXPECT_FALSE(f.Visible());
    }
    f.ShowFromTray();
    platform::NotifyTrayMissing();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbNormal);
    platform::NotifyTrayAppeared();
    EXPECT_TRUE(f.Visible()) << "a tray that came took a window the user had out";
}

// The window that said no day had events, brought from the tray, and a day registered from
// it: once the registration window closes it shows what a start would show now.
TEST_F(MainTest, ARegistrationIntoTheLookAheadEndsTheMessageOfNoEvents) {
    struct Row {
        const char* name;
        const char* ini;
        int16_t day; // index in the day list: 22 is the 23rd, today
        bool shown;  // the day falls in the look-ahead
        int16_t offset;
    } rows[] = {
        {"today", "CHECK:0\r\nSTART:0\r\n", 22, true, 0},
        {"tomorrow, looking one day ahead", "CHECK:1\r\nSTART:0\r\n", 23, true, 1},
        {"tomorrow, looking at today alone", "CHECK:0\r\nSTART:0\r\n", 23, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove_all(c.NativeOf("Cal\\Event"));
        Ini(r.ini);
        MdlMain::Main();
        forms::FrmEvent& f = TheFrmEvent();
        f.ShowFromTray();
        const QImage none = testing_support::SurfaceImage(f.PicMsg);
        testing_support::QueueModalAction([&](ui::Form& shown) {
            auto& m = static_cast<forms::FrmMain&>(shown);
            testing_support::MakeActive(testing_support::NativeWindow(m));
            m.CmbMonth.SetListIndex(0);
            m.CmbDay.SetListIndex(r.day);
            testing_support::Click(m.CmdEdit(0));
            Type(testing_support::NativeWidget(m.TxtEvent(0)), QStringLiteral("abc"));
            testing_support::Click(m.CmdClose);
        });
        testing_support::Click(f.CmdSet);
        if (r.shown) {
            EXPECT_EQ(f.CurrentOffset(), r.offset);
            EXPECT_EQ(f.LblTargetDate.Caption(), f.DateList()[static_cast<size_t>(r.offset)]);
            EXPECT_EQ(f.LblEvent(0).Caption(), u"abc");
            EXPECT_EQ(f.LblDay.Caption(), r.offset == 0 ? u"0" : u"1");
            // Today: "↑本日のイベント情報" in place of the message; another day: the countdown.
            EXPECT_EQ(f.PicMsg.Visible(), r.offset == 0);
            if (r.offset == 0) {
                EXPECT_NE(testing_support::SurfaceImage(f.PicMsg), none);
            }
        } else {
            EXPECT_TRUE(f.PicMsg.Visible());
            EXPECT_EQ(testing_support::SurfaceImage(f.PicMsg), none);
            EXPECT_EQ(f.LblTargetDate.Caption(), u"");
        }
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(beeps.count, 0) << "no reminder's beep: the user is at the window";
        ui::DestroyForms();
    }
}

TEST_F(MainTest, LoadDayEventsFillsBothWindows) {
    store::SetEventDir(u"C:\\Cal\\Event\\");
    struct Row {
        const char* name;
        std::vector<Text> lines;
        std::vector<Text> want;
    } rows[] = {
        {"three lines", {u"a", u"b", u"c"}, {u"a", u"b", u"c", u"未登録", u"未登録"}},
        {"eight lines",
         {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"},
         {u"1", u"2", u"3", u"4", u"5"}},
        {"placeholder and empty line",
         {u"未登録", u"", u"x"},
         {u"未登録", u"", u"x", u"未登録", u"未登録"}},
    };
    for (const Row& r : rows) {
        Day("0704", r.lines);
        MdlMain::LoadDayEvents(u"0704");
        for (int16_t i = 0; i < 5; ++i) {
            EXPECT_EQ(TheFrmMain().TxtEvent(i).Text(), r.want[static_cast<size_t>(i)]) << r.name;
            EXPECT_EQ(TheFrmEvent().LblEvent(i).Caption(), r.want[static_cast<size_t>(i)])
                << r.name;
        }
    }
    MdlMain::LoadDayEvents(u"0705");
    EXPECT_EQ(TheFrmMain().TxtEvent(0).Text(), u"未登録");
    EXPECT_EQ(TheFrmEvent().LblEvent(0).Caption(), u"未登録");
}

TEST_F(MainTest, LoadSettings) {
    store::SetEventDir(u"C:\\Cal\\Event\\");
    struct Row {
        const char* name;
        const char* ini; // nullptr: no file
        int16_t listIndex;
        int16_t value;
    } rows[] = {
        {"no file", nullptr, 0, 0},
        {"typical", "CHECK:3\r\nSTART:1\r\n", 3, 1},
        {"greyed", "CHECK:2\r\nSTART:2\r\n", 2, 2},
        {"no check line", "START:1\r\n", -1, 1},
        {"last wins", "CHECK:1\r\nCHECK:4\r\n", 4, 0},
        {"lower case and equals", "check=2\r\nstart=1\r\n", 2, 1},
    };
    for (const Row& r : rows) {
        if (r.ini != nullptr) {
            Ini(r.ini);
        } else {
            c.Put("Cal\\Event\\.keep", "");
            std::filesystem::remove(c.NativeOf("Cal\\Event\\Soravintheque.Ini"));
        }
        ui::DestroyForms();
        TheFrmMain().Load();
        EXPECT_EQ(TheFrmMain().CmbCheckDay.ListIndex(), r.listIndex) << r.name;
        EXPECT_EQ(TheFrmMain().ChkStartUp.Value(), r.value) << r.name;
    }
}

TEST_F(MainTest, ReadCheckDays) {
    store::SetEventDir(u"C:\\Cal\\Event\\");
    EXPECT_EQ(MdlMain::ReadCheckDays(), u"0");
    Ini("CHECK:35\r\n");
    EXPECT_EQ(MdlMain::ReadCheckDays(), u"3");
    Ini("CHECK:\r\n");
    EXPECT_EQ(MdlMain::ReadCheckDays(), u"");
}

TEST_F(MainTest, UnwritableEventFolderSaysSoAndKeepsTheTypedLine) {
    // Where the Event folder should be there is a file: creating the folder fails silently,
    // and saving a line fails; the error box names the error and the file, and the program
    // runs on with the typed line in its box.
    c.Put("Cal\\Event", "not a folder");
    EXPECT_EXIT(
        {
            MdlMain::Main();
            forms::FrmMain& m = TheFrmMain();
            testing_support::ShowActive(m);
            m.CmbMonth.SetListIndex(0);
            m.CmbDay.SetListIndex(22);
            testing_support::Click(m.CmdEdit(0));
            QTest::keyClicks(testing_support::NativeWidget(m.TxtEvent(0)), "x");
            QTest::keyClick(testing_support::NativeWidget(m.TxtEvent(0)), Qt::Key_Return);
            QApplication::processEvents();
            std::fprintf(stderr, "still running with %s\n",
                         core::ToUtf8(m.TxtEvent(0).Text()).c_str());
            std::exit(3);
        },
        ::testing::ExitedWithCode(3),
        "BOX .*実行時エラー '76':\n.*\n.*パスが見つかりません。\n.*\n.*/Cal/Event/0123.edt\n"
        ".*still running with x");
    EXPECT_EQ(c.Get("Cal\\Event"), "not a folder");
}

// A day file in the look-ahead that exists but cannot be read ends the start with the error
// box naming the file: it is never taken for a day without events, and stays as it is.
TEST_F(MainTest, AnUnreadableDayFileEndsTheStartNamingTheFile) {
    Ini("CHECK:1\r\n");
    const std::string path = c.NativeOf("Cal\\Event\\0124.edt");
    for (const bool fifo : {false, true}) {
        // Made in the child, which runs the test again from its start.
        EXPECT_EXIT(
            {
                if (fifo) {
                    mkfifo(path.c_str(), 0644);
                } else {
                    std::filesystem::create_directories(path);
                }
                ui::Trapped([] { MdlMain::Main(); });
                std::fprintf(stderr, "still running\n");
                std::exit(3);
            },
            ::testing::ExitedWithCode(1),
            "BOX .*実行時エラー "
            "'75':\n.*\n.*パス名/ファイル名が無効です。\n.*\n.*/Cal/Event/0124.edt\n");
        EXPECT_TRUE(fifo ? std::filesystem::is_fifo(path) : std::filesystem::is_directory(path));
        std::filesystem::remove(path);
    }
}

TEST_F(MainTest, EndSignalsSaveTheLineBeingEditedAndEnd) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        Day("0123", {u"古い"});
        EXPECT_EXIT(
            {
                MdlMain::WatchSessionEnd();
                MdlMain::Main();
                forms::FrmMain& m = TheFrmMain();
                m.Show(ui::vbModeless);
                m.CmbMonth.SetListIndex(0);
                m.CmbDay.SetListIndex(22);
                m.TxtEvent(1).SetEnabled(true);
                m.TxtEvent(1).SetText(u"新しい");
                std::raise(signal);
                for (int i = 0; i < 200; ++i) {
                    QApplication::processEvents();
                    QTest::qWait(10);
                }
                std::fprintf(stderr, "still running\n");
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "NIM_DELETE uID=1")
            << "signal " << signal;
        EXPECT_EQ(DayBytes("0123"), Sjis(u"古い\r\n新しい\r\n未登録\r\n未登録\r\n未登録\r\n"))
            << "signal " << signal;
    }
    // The settings are not written on the way out.
    EXPECT_FALSE(c.Exists("Cal\\Event\\Soravintheque.Ini"));
}

TEST_F(MainTest, QuitOfTheApplicationSavesTheLineBeingEdited) {
    Day("0123", {u"古い"});
    EXPECT_EXIT(
        {
            MdlMain::WatchSessionEnd();
            MdlMain::Main();
            forms::FrmMain& m = TheFrmMain();
            m.Show(ui::vbModeless);
            m.CmbMonth.SetListIndex(0);
            m.CmbDay.SetListIndex(22);
            m.TxtEvent(4).SetEnabled(true);
            m.TxtEvent(4).SetText(u"最後");
            // What the session manager's quit comes down to.
            QMetaObject::invokeMethod(qApp, "aboutToQuit");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "NIM_DELETE uID=1");
    EXPECT_EQ(DayBytes("0123"), Sjis(u"古い\r\n未登録\r\n未登録\r\n未登録\r\n最後\r\n"));
}

TEST_F(MainTest, DisplayLossSavesTheLineBeingEditedThenEnds) {
    // What Qt's X and Wayland platforms say just before they exit on a broken connection. A
    // save that fails then cannot wait for an answer from a box nobody can see: it says so on
    // the standard error, and the program ends all the same.
    struct Row {
        const char* name;
        const char* warning;
        bool eventFolderGone;
        const char* said;
    };
    const Row rows[] = {
        {"X, saved", "The X11 connection broke (error 1). Did the X11 server die?", false,
         "X11 connection broke"},
        {"X through Xlib, saved", "The X11 connection broke: I/O error (code 1)", false, ""},
        {"Wayland, saved", "The Wayland connection broke. Did the Wayland compositor die?", false,
         ""},
        {"X, save fails", "The X11 connection broke (error 1). Did the X11 server die?", true,
         "soravintheque: .*実行時エラー"},
    };
    for (const Row& r : rows) {
        Day("0123", {u"古い"});
        EXPECT_EXIT(
            {
                MdlMain::WatchSessionEnd();
                MdlMain::Main();
                forms::FrmMain& m = TheFrmMain();
                m.Show(ui::vbModeless);
                m.CmbMonth.SetListIndex(0);
                m.CmbDay.SetListIndex(22);
                m.TxtEvent(2).SetEnabled(true);
                m.TxtEvent(2).SetText(u"途中");
                if (r.eventFolderGone) {
                    std::filesystem::remove_all(c.Native() + "/Cal/Event");
                    c.Put("Cal\\Event", "not a folder");
                }
                qWarning("%s", r.warning);
                std::fprintf(stderr, "still running\n");
                std::exit(3);
            },
            ::testing::ExitedWithCode(1), r.said)
            << r.name;
        if (!r.eventFolderGone) {
            EXPECT_EQ(DayBytes("0123"), Sjis(u"古い\r\n未登録\r\n途中\r\n未登録\r\n未登録\r\n"));
        }
        std::filesystem::remove_all(c.Native() + "/Cal/Event");
    }
}

// A change of date while the program runs: it behaves as if started on the new day.
class DateChange : public CalendarTest {
protected:
    // Start-up on `today` with a look-ahead and day files (keys MMDD), then the watch.
    forms::FrmEvent& StartOn(core::Date today, int checkDays, std::vector<std::string> keys) {
        clock.SetToday(today);
        Ini("CHECK:" + std::to_string(checkDays) + "\r\nSTART:0\r\n");
        for (const std::string& key : keys) {
            Day(key, {u"予定" + core::FromUtf8(key)});
        }
        MdlMain::Main();
        MdlMain::WatchDateChange();
        return TheFrmEvent();
    }
    static std::vector<Text> Dates(forms::FrmEvent& f) {
        return {f.DateList().begin(), f.DateList().end()};
    }

    testing_support::FakeDateChange watch{clock};
};

TEST_F(DateChange, EachNoticeLooksAheadFromTheNewDayAndOpensTheWindow) {
    using testing_support::FakeDateChange;
    struct Row {
        const char* name;
        std::function<void(FakeDateChange&)> change;
        std::string key; // the one day file, out of reach at start
        Text todayLine;
        ui::Color color;
        Text targetDate;
        int16_t offset;
    } rows[] = {
        {"midnight", [](FakeDateChange& w) { w.PassMidnight(); }, "0125",
         u"２０００年０１月２４日　月曜日", 0, u"2000/01/25", 1},
        {"wake two days later", [](FakeDateChange& w) { w.Resume(2); }, "0126",
         u"２０００年０１月２５日　火曜日", 0, u"2000/01/26", 1},
        {"clock set back a day", [](FakeDateChange& w) { w.SetClockBy(-1); }, "0122",
         u"２０００年０１月２２日　土曜日", 0xFF0000, u"2000/01/22", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ui::DestroyForms();
        std::filesystem::remove_all(c.NativeOf("Cal\\Event"));
        beeps.count = 0;
        forms::FrmEvent& f = StartOn({2000, 1, 23}, 1, {r.key});
        ASSERT_FALSE(f.Visible());
        r.change(watch);
        EXPECT_EQ(f.LblToday.Caption(), r.todayLine);
        EXPECT_EQ(f.LblToday.ForeColor(), r.color);
        // As Main shows it at start: shown in its normal size, on the day, with one beep.
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.WindowState(), ui::vbNormal);
        EXPECT_EQ(beeps.count, 1);
        EXPECT_EQ(f.CurrentOffset(), r.offset);
        EXPECT_EQ(f.LblTargetDate.Caption(), r.targetDate);
        EXPECT_EQ(f.LblDay.Caption(), core::NumberText(r.offset));
        EXPECT_EQ(f.LblEvent(0).Caption(), u"予定" + core::FromUtf8(r.key));
        EXPECT_EQ(f.PicMsg.Visible(), r.offset == 0);
        EXPECT_EQ(f.CmdDayChange(0).Enabled(), r.offset != 0);
    }
}

TEST_F(DateChange, AWakeOnTheSameDayChangesNothing) {
    forms::FrmEvent& f = StartOn({2000, 1, 23}, 1, {"0123", "0124"});
    testing_support::Click(f.CmdDayChange(1));
    ASSERT_EQ(f.CurrentOffset(), 1);
    watch.Resume(0);
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(f.CurrentOffset(), 1);
    EXPECT_EQ(f.LblTargetDate.Caption(), u"2000/01/24");
}

TEST_F(DateChange, WithoutEventsTheWindowStaysAsItIsAndShowsTheNewTodayEmpty) {
    for (const bool inTray : {false, true}) {
        SCOPED_TRACE(inTray ? "in the tray" : "shown");
        ui::DestroyForms();
        beeps.count = 0;
        // Yesterday's event on a window that steps two days ahead.
        forms::FrmEvent& f = StartOn({2000, 1, 23}, 2, {"0123", "0125"});
        std::filesystem::remove(c.NativeOf("Cal\\Event\\0125.edt"));
        if (inTray) {
            testing_support::Click(f.CmdTaskTray);
        }
        watch.PassMidnight();
        EXPECT_EQ(f.Visible(), !inTray);
        EXPECT_EQ(beeps.count, 1);
        EXPECT_EQ(f.LblToday.Caption(), u"２０００年０１月２４日　月曜日");
        EXPECT_EQ(Dates(f), (std::vector<Text>{u"2000/01/24", u"", u"", u"", u"", u""}));
        EXPECT_EQ(f.CurrentOffset(), 0);
        EXPECT_EQ(f.MaxOffset(), 0);
        EXPECT_EQ(f.LblTargetDate.Caption(), u"2000/01/24");
        EXPECT_EQ(f.LblDay.Caption(), u"0");
        EXPECT_EQ(f.LblEvent(0).Caption(), u"未登録");
        EXPECT_EQ(TheFrmMain().TxtEvent(0).Text(), u"未登録");
        EXPECT_FALSE(f.CmdDayChange(0).Enabled());
        EXPECT_FALSE(f.CmdDayChange(1).Enabled());
        EXPECT_TRUE(f.PicMsg.Visible());
    }
}

TEST_F(DateChange, TheYearsEndAndTheTwentyNinthOfFebruary) {
    struct Row {
        const char* name;
        core::Date yesterday;
        int checkDays;
        std::vector<std::string> keys;
        Text todayLine;
        std::vector<Text> dates;
        int16_t offset;
    } rows[] = {
        {"31 December to 1 January",
         {2000, 12, 31},
         2,
         {"1231", "0102"},
         u"２００１年０１月０１日　月曜日",
         {u"2001/01/01", u"2001/01/02"},
         1},
        {"into 29 February of a leap year",
         {2004, 2, 28},
         0,
         {"0229"},
         u"２００４年０２月２９日　日曜日",
         {u"2004/02/29"},
         0},
        {"past 28 February of a common year",
         {2001, 2, 27},
         1,
         {"0229", "0301"},
         u"２００１年０２月２８日　水曜日",
         {u"2001/02/28", u"2001/03/01"},
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ui::DestroyForms();
        std::filesystem::remove_all(c.NativeOf("Cal\\Event"));
        forms::FrmEvent& f = StartOn(r.yesterday, r.checkDays, r.keys);
        if (f.Visible()) {
            testing_support::Click(f.CmdTaskTray);
        }
        watch.PassMidnight();
        EXPECT_EQ(f.LblToday.Caption(), r.todayLine);
        std::vector<Text> dates = r.dates;
        dates.resize(6);
        EXPECT_EQ(Dates(f), dates);
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.CurrentOffset(), r.offset);
    }
}

TEST_F(DateChange, WaitsForTheRegistrationWindowAndKeepsWhatWasTyped) {
    forms::FrmEvent& f = StartOn({2000, 1, 23}, 0, {"0123"});
    ASSERT_EQ(beeps.count, 1);
    bool sawChange = true;
    testing_support::QueueModalAction([&](ui::Form& shown) {
        auto& m = static_cast<forms::FrmMain&>(shown);
        testing_support::MakeActive(testing_support::NativeWindow(m));
        m.CmbMonth.SetListIndex(0);
        m.CmbDay.SetListIndex(24);
        testing_support::Click(m.CmdEdit(0));
        QWidget* box = testing_support::NativeWidget(m.TxtEvent(0));
        Type(box, QStringLiteral("abc"));
        watch.PassMidnight();
        // Nothing moves while the window is open: the line keeps its text and the focus.
        sawChange = f.LblToday.Caption() != u"２０００年０１月２３日　日曜日" || beeps.count != 1;
        EXPECT_EQ(m.TxtEvent(0).Text(), u"abc");
        EXPECT_EQ(QApplication::focusWidget(), box);
        Type(box, QStringLiteral("def"));
        // A look-ahead of one day, stored when the window closes.
        m.CmbCheckDay.SetListIndex(1);
        testing_support::Click(m.CmdClose);
    });
    testing_support::Click(f.CmdSet);
    EXPECT_FALSE(sawChange);
    EXPECT_EQ(DayBytes("0125"), Sjis(u"abcdef\r\n未登録\r\n未登録\r\n未登録\r\n未登録\r\n"));
    // Once it closed, the new day with the settings as stored: the look-ahead of one day
    // reaches the line just saved.
    EXPECT_EQ(f.LblToday.Caption(), u"２０００年０１月２４日　月曜日");
    EXPECT_EQ(f.CurrentOffset(), 1);
    EXPECT_EQ(f.LblTargetDate.Caption(), u"2000/01/25");
    EXPECT_EQ(f.LblEvent(0).Caption(), u"abcdef");
    EXPECT_EQ(beeps.count, 2);
}

} // namespace
