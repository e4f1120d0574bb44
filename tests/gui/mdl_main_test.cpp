/*
 * These tests run the calendar's main module on the fixture's drive, tray and beep counter, then
 * read what it did from the two windows, the tray calls and the files on the drive. The
 * expectations take today as 23 January 2000, so a day file named 0124 is one day ahead. Tests
 * that skip Main and call a loading function or the form directly set EventDir themselves first,
 * since Main is what fills it in otherwise. Tests in which the program ends itself run it in a
 * child process, and the parent then checks the files left behind.
 */
#include "app/mdl_main.h"

#include <csignal>
#include <cstring>

#include "forms/frm_event.h"
#include "forms/frm_main.h"
#include "platform/files.h"
#include "tests/gui/calendar_fixture.h"
#include "ui/error_trap.h"
#include "ui/qt/native.h"

namespace {

using calendar_test::CalendarTest;
using core::Text;
using forms::TheFrmEvent;
using forms::TheFrmMain;

using MainTest = CalendarTest;

TEST_F(MainTest, CreatesTheEventFolderAndRegistersTheIcon) {
    // The file only brings the Cal folder into being; the Event folder checked below has to come
    // from Main.
    c.Put("Cal\\soravintheque", "");
    MdlMain::Main();
    EXPECT_EQ(MdlMain::EventDir, u"C:\\Cal\\Event\\");
    EXPECT_TRUE(platform::IsFolder(u"C:\\Cal\\Event"));
    ASSERT_EQ(tray.calls.size(), 1u);
    const platform::NOTIFYICONDATA& d = tray.calls[0].data;
    EXPECT_EQ(tray.calls[0].message, platform::NIM_ADD);
    // The six four-byte fields checked here take 24 bytes and the tip 64, which makes 88.
    EXPECT_EQ(d.cbSize, 88u);
    EXPECT_EQ(d.hWnd, static_cast<uint32_t>(TheFrmEvent().hWnd()));
    EXPECT_EQ(d.uID, 1u);
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 512u);
    EXPECT_EQ(d.hIcon, static_cast<uint32_t>(TheFrmEvent().IconHandle()));
    EXPECT_NE(d.hIcon, 0u);
    char tip[64];
    // All 64 bytes of the tip are compared, not just the text: 13 letters, a NUL at index 13, then
    // spaces to the end.
    std::memset(tip, ' ', sizeof tip);
    std::memcpy(tip, "Soravintheque", 13);
    tip[13] = '\0';
    EXPECT_EQ(std::memcmp(d.szTip, tip, 64), 0);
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
    // This text, "not registered", is the placeholder for a line that has no event.
    EXPECT_EQ(f.LblEvent(0).Caption(), u"未登録");
    EXPECT_EQ(beeps.count, 0);
    // The registration window was not needed, so it was not loaded.
    EXPECT_FALSE(TheFrmMain().IsLoaded());
}

TEST_F(MainTest, ScanFindsTheFarthestAndOpensOnTheNearest) {
    // With a look-ahead of 5, the scan reaches both day files below. The farther one, three days
    // off, sets MaxOffset, and the nearer one, one day off, is the day shown.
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
    // No settings file is written, so the look-ahead is 0 and tomorrow's file must not open the
    // window.
    Day("0124", {u"明日"});
    MdlMain::Main();
    EXPECT_FALSE(TheFrmEvent().Visible());
}

TEST_F(MainTest, HandEditedCheckValuesAboveFiveCountAsFive) {
    Ini("CHECK:9\r\nSTART:7\r\n");
    // 28 January is exactly five days ahead, the last day a look-ahead cut from 9 to 5 still
    // reaches. As the only day file it is both the nearest and the farthest, so both offsets are
    // 5.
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
    // With no tray to hold an icon, hiding the window would leave the user no way to reach it, so
    // it stays visible but minimized.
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

TEST_F(MainTest, LoadDayEventsFillsBothWindows) {
    MdlMain::EventDir = u"C:\\Cal\\Event\\";
    // A day always fills five lines: missing ones get the placeholder, those past the fifth are
    // dropped, and an empty line in the file stays empty. The windows are kept between rows, so
    // the third row also shows that the "4" and "5" of the second are replaced.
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
    MdlMain::EventDir = u"C:\\Cal\\Event\\";
    struct Row {
        const char* name;
        const char* ini; // nullptr: no file
        // -1 means that nothing is selected: a file without a CHECK line gives that, while no file
        // at all gives 0.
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
            // Putting a file beside it makes sure the Event folder exists, so this row is about a
            // missing settings file, not a missing folder.
            c.Put("Cal\\Event\\.keep", "");
            std::filesystem::remove(c.NativeOf("Cal\\Event\\Soravintheque.Ini"));
        }
        // The forms outlive a row, so they are destroyed to make Load start afresh instead of
        // showing the previous row's settings.
        ui::DestroyForms();
        TheFrmMain().Load();
        EXPECT_EQ(TheFrmMain().CmbCheckDay.ListIndex(), r.listIndex) << r.name;
        EXPECT_EQ(TheFrmMain().ChkStartUp.Value(), r.value) << r.name;
    }
}

TEST_F(MainTest, ReadCheckDays) {
    MdlMain::EventDir = u"C:\\Cal\\Event\\";
    EXPECT_EQ(MdlMain::ReadCheckDays(), u"0");
    Ini("CHECK:35\r\n");
    // Only the first character after the colon is taken, so 35 reads as 3. With nothing there the
    // result is empty text, not the "0" of a missing file.
    EXPECT_EQ(MdlMain::ReadCheckDays(), u"3");
    Ini("CHECK:\r\n");
    EXPECT_EQ(MdlMain::ReadCheckDays(), u"");
}

TEST_F(MainTest, UnwritableEventFolderEndsThroughTheErrorTrap) {
    // Where the Event folder should be there is a file: creating the folder fails silently,
    // and saving a line raises; the error box names the error and the program ends.
    c.Put("Cal\\Event", "not a folder");
    // The block runs in a child process, which must end with code 1 and print the box's text to
    // stderr. Reaching the exit(3) at its end means the error did not end the program.
    EXPECT_EXIT(
        {
            MdlMain::Main();
            forms::FrmMain& m = TheFrmMain();
            testing_support::ShowActive(m);
            m.CmbMonth.SetListIndex(0);
            m.CmbDay.SetListIndex(22);
            testing_support::Click(m.CmdEdit(0));
            QTest::keyClicks(ui::qt::NativeWidget(m.TxtEvent(0)), "x");
            QTest::keyClick(ui::qt::NativeWidget(m.TxtEvent(0)), Qt::Key_Return);
            QApplication::processEvents();
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "BOX .*実行時エラー");
    EXPECT_EQ(c.Get("Cal\\Event"), "not a folder");
}

TEST_F(MainTest, EndSignalsSaveTheLineBeingEditedAndEnd) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        // Written anew for each signal, so the result of the one before cannot satisfy the check.
        // List indexes 0 and 22 in the child select this day, 01/23.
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
                    // The signal is acted on while events are processed; 200 turns of 10 ms give
                    // it about two seconds before the child reports failure.
                    QApplication::processEvents();
                    QTest::qWait(10);
                }
                std::fprintf(stderr, "still running\n");
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "NIM_DELETE uID=1")
            << "signal " << signal;
        // The child wrote to the same drive, so its save is visible here. The edited second line
        // is stored without Return having been pressed, and the unused lines are stored as
        // placeholders.
        EXPECT_EQ(DayBytes("0123"), Sjis(u"古い\r\n新しい\r\n未登録\r\n未登録\r\n未登録\r\n"))
            << "signal " << signal;
    }
    // The settings are not written on the way out.
    EXPECT_FALSE(c.Exists("Cal\\Event\\Soravintheque.Ini"));
}

TEST_F(MainTest, QuitOfTheApplicationSavesTheLineBeingEdited) {
    Day("0123", {u"古い"});
    // The handler of aboutToQuit must end the process with code 0 itself; if it merely returned,
    // the child would go on to exit(3).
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

} // namespace
