// The shell's side of the tray without any desktop: what the classic calls hand to the window
// layer (the full window handle behind the record's 32-bit one, only records that ask for
// messages), and what they answer before any window layer is installed.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/tray_icon.h"
#include "tests/support/fake_tray.h"

namespace {

using platform::HWND;

// A handle wider than the record's 32 bits, as a pointer-sized native handle can be.
constexpr HWND kWide = (HWND{1} << 40) + 0x1234;

platform::NOTIFYICONDATA RecordOf(HWND hWnd, uint32_t flags) {
    platform::NOTIFYICONDATA d;
    d.cbSize = sizeof d;
    d.hWnd = platform::ShortWindowHandle(hWnd);
    d.uID = 1;
    d.uFlags = flags;
    d.uCallbackMessage = platform::WM_MOUSEMOVE;
    d.hIcon = 7;
    return d;
}

TEST(TrayWindowLayer, CallsReachTheWindowOfTheFullHandle) {
    testing_support::RecordingTrayWindows windows;
    windows.iconPaths[7] = u"Z:\\app\\icon.ico";
    const platform::NOTIFYICONDATA d = RecordOf(kWide, platform::NIF_MESSAGE | platform::NIF_ICON);

    platform::PostTrayMessage(d, platform::WM_RBUTTONDOWN);
    ASSERT_EQ(windows.messages.size(), 1u);
    EXPECT_EQ(windows.messages[0].hWnd, kWide);
    EXPECT_EQ(windows.messages[0].callbackMessage, platform::WM_MOUSEMOVE);
    EXPECT_EQ(windows.messages[0].mouseMessage, platform::WM_RBUTTONDOWN);

    platform::PostTrayMessage(RecordOf(kWide, platform::NIF_ICON), platform::WM_LBUTTONDOWN);
    EXPECT_EQ(windows.messages.size(), 1u) << "a record without NIF_MESSAGE sends nothing";

    EXPECT_EQ(platform::IconPathOfHandle(7), u"Z:\\app\\icon.ico");
    EXPECT_EQ(platform::TrayMenuOf(d.hWnd), nullptr);
    EXPECT_EQ(windows.menuAsked, std::vector<HWND>{kWide});
    EXPECT_EQ(platform::SetForegroundWindow(d.hWnd), 1);
    EXPECT_EQ(platform::SetForegroundWindow(0), 0) << "no window has handle 0";
    EXPECT_EQ(windows.foreground, std::vector<HWND>{kWide});
}

TEST(TrayWindowLayer, WithoutOneNoWindowAnswers) {
    const platform::NOTIFYICONDATA d = RecordOf(kWide, platform::NIF_MESSAGE);
    platform::PostTrayMessage(d, platform::WM_LBUTTONDOWN);
    EXPECT_EQ(platform::IconPathOfHandle(7), u"");
    EXPECT_EQ(platform::TrayMenuOf(d.hWnd), nullptr);
    EXPECT_EQ(platform::SetForegroundWindow(d.hWnd), 0);
}

TEST(TrayWatch, TheWatchInstalledLastIsToldAndGivesBackTheOneBefore) {
    testing_support::CountingTrayWatcher outer;
    {
        testing_support::CountingTrayWatcher inner;
        platform::NotifyTrayMissing();
        platform::NotifyTrayAppeared();
        EXPECT_EQ(inner.missing, 1);
        EXPECT_EQ(inner.appeared, 1);
    }
    platform::NotifyTrayAppeared();
    EXPECT_EQ(outer.appeared, 1);
    EXPECT_EQ(outer.missing, 0);
}

} // namespace
