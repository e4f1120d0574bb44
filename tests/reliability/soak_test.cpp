// The soak: 10,000 rounds, in one process, of what a long session does over and over: the
// start-up scan, loading a day into both windows, editing a line in the registration window and
// saving it, and now and then closing that window (which writes the settings and the start-up
// shortcut) and loading it again. Resident memory and open file descriptors stay flat; the
// first and last figures are printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/mdl_main.h"
#include "core/civil_date.h"
#include "forms/frm_event.h"
#include "forms/frm_main.h"
#include "platform/paths.h"
#include "store/event_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_program_file.h"
#include "tests/support/gui_support.h"
#include "tests/support/temp_drive.h"

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

int OpenFds() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (const dirent* e = readdir(d)) {
            n += e->d_name[0] != '.';
        }
        closedir(d);
    }
    return n - 1; // the listing's own descriptor
}

struct Figures {
    long rssKb;
    int fds;
};

Figures Now() {
    return {ResidentKb(), OpenFds()};
}

TEST(Soak, TenThousandRoundsOfScanLoadEditAndSaveKeepMemoryAndDescriptorsFlat) {
    testing_support::TempDrive drive;
    const std::string config = drive.Native() + "/config";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::filesystem::create_directories(drive.Native() + "/app/Event");
    const testing_support::FakeProgramFile programFile(u"C:\\app\\soravintheque");
    testing_support::FakeClock clock({2000, 1, 23});
    testing_support::RecordingBoxes boxes;
    testing_support::CountingBeep beep;
    store::SetEventDir(store::EventDirFor(u"C:\\app"));
    store::WriteSettings(u"3", 0);
    // Three days of the look-ahead window; the scan finds the farthest, a load shows each.
    const int days[] = {24, 25, 26};

    constexpr int kRounds = 10000;
    constexpr int kWarmUp = 200;
    Figures first{};
    Figures warm{};
    for (int round = 1; round <= kRounds; ++round) {
        const int16_t checkDays = store::CheckDaysOf(MdlMain::ReadCheckDays());
        const std::optional<int16_t> found = store::ScanLookAhead(checkDays);
        ASSERT_EQ(found.has_value(), round > 1) << "round " << round;

        const int day = days[round % 3];
        const core::Text key = u"01" + core::NumberText(day);
        forms::FrmMain& frmMain = forms::TheFrmMain();
        frmMain.CmbMonth.SetListIndex(0);
        frmMain.CmbDay.SetListIndex(static_cast<int16_t>(day - 1));
        MdlMain::LoadDayEvents(key);
        const store::DaySlots stored = store::ReadDaySlots(key);
        for (int16_t i = 0; i < store::kSlots; ++i) {
            ASSERT_EQ(forms::TheFrmEvent().LblEvent(i).Caption(), stored[static_cast<size_t>(i)]);
            ASSERT_EQ(frmMain.TxtEvent(i).Text(), stored[static_cast<size_t>(i)]);
        }

        const int16_t slot = static_cast<int16_t>(round % store::kSlots);
        const core::Text text = u"ｲﾍﾞﾝﾄ " + core::NumberText(round);
        frmMain.TxtEvent(slot).SetEnabled(true);
        frmMain.TxtEvent(slot).SetText(text);
        forms::FrmMain::SaveEditedEventIfLoaded();
        frmMain.TxtEvent(slot).SetEnabled(false);
        ASSERT_EQ(store::ReadDaySlots(key)[static_cast<size_t>(slot)], text) << "round " << round;

        if (round % 10 == 0) {
            frmMain.Unload(); // writes the settings and the shortcut, as closing it does
        }
        // What the event loop does between two user actions, deferred deletions included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        if (round == 1) {
            first = Now();
        }
        if (round == kWarmUp) {
            warm = Now();
        }
    }
    const Figures last = Now();
    std::printf("soak %d rounds: resident memory %ld kB after round 1, %ld kB after round %d, "
                "%ld kB after the last; open descriptors %d, %d, %d\n",
                kRounds, first.rssKb, warm.rssKb, kWarmUp, last.rssKb, first.fds, warm.fds,
                last.fds);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(last.fds, warm.fds);
    EXPECT_EQ(last.fds, first.fds);
    // Flat: no growth that scales with the rounds (a leak of even 100 bytes a round would
    // show as 1 MB here); the allocator's own slack stays well below that.
    EXPECT_LT(last.rssKb - warm.rssKb, 1024);
}

} // namespace
