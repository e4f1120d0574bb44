// The window-manager realisation on plain Qt widgets (no toolkit hooks): the per-window system
// menu and its Close item, the close button, topmost windows, the pointer and a list view's
// horizontal extent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QListWidget>
#include <QScrollBar>
#include <QWidget>

#include <cstring>

#include "core/cp932.h"
#include "platform/window_manager.h"

namespace {

// Calls the window-manager service on real widgets and checks its return values against the
// widgets' own flags, visibility, size and scroll range. Widgets are passed as their winId cast to
// HWND, and menu items are found either by command id or by position. The menu tests share one
// pattern: fetch the system menu, read the Close text, then replace the item with one whose id is
// 0. The fixture is built anew for each test, so menu edits and window flags don't carry over.
class WindowManager : public testing::Test {
protected:
    // Declared before `window`, so the window is destroyed first, while the service still exists.
    std::unique_ptr<platform::WindowManagerService> wm = platform::MakeLinuxWindowManagerService();
    QWidget window;
    // Asks for the id on each call because Qt may give a widget a new native window, for example
    // when its flags change.
    platform::HWND Hwnd() { return static_cast<platform::HWND>(window.winId()); }
    // `max` counts the closing zero and must not exceed the 256 bytes of the buffer. With `flag`
    // 0, `item` is a command id; with MF_BYPOSITION it is an index from 0.
    std::string MenuString(platform::HMENU menu, uint32_t item, int32_t max = 256,
                           uint32_t flag = 0) {
        std::string buffer(256, '\0');
        const int32_t n = wm->GetMenuStringA(menu, item, buffer.data(), max, flag);
        // The returned length leaves out the closing zero.
        EXPECT_EQ(static_cast<size_t>(n), std::strlen(buffer.c_str()));
        return buffer.c_str();
    }
};

TEST_F(WindowManager, SystemMenuHasACloseItemThatCanBeReplaced) {
    const platform::HMENU menu = wm->GetSystemMenu(Hwnd(), 0);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(wm->GetSystemMenu(Hwnd(), 0), menu); // one menu per window
    const std::string close = MenuString(menu, platform::SC_CLOSE);
    EXPECT_EQ(core::cp932::Decode(close), u"閉じる(&C)\tAlt+F4");
    // Three bytes hold two of text and the closing zero. The first character takes two bytes in
    // code page 932, so the cut leaves it whole.
    EXPECT_EQ(MenuString(menu, platform::SC_CLOSE, 3), close.substr(0, 2)); // cut to the buffer
    // The item is looked up by SC_CLOSE and gets the new id 0, so the second identical call below
    // finds nothing and returns 0.
    EXPECT_EQ(wm->ModifyMenuA(menu, platform::SC_CLOSE, platform::MF_GRAYED, 0, close.c_str()), 1);
    EXPECT_EQ(MenuString(menu, platform::SC_CLOSE), ""); // no item carries SC_CLOSE now
    EXPECT_EQ(MenuString(menu, 6, 256, platform::MF_BYPOSITION), close); // the text stays
    EXPECT_EQ(wm->ModifyMenuA(menu, platform::SC_CLOSE, platform::MF_GRAYED, 0, close.c_str()), 0);
    // A revert returns 0 and not a handle, yet the handle fetched earlier finds the Close item
    // again.
    EXPECT_EQ(wm->GetSystemMenu(Hwnd(), 1), 0); // revert
    EXPECT_EQ(MenuString(menu, platform::SC_CLOSE), close);
    EXPECT_EQ(wm->GetSystemMenu(0, 0), 0);
}

TEST_F(WindowManager, AMenuGoesWithItsWindow) {
    platform::HMENU menu;
    {
        QWidget other;
        const auto h = static_cast<platform::HWND>(other.winId());
        menu = wm->GetSystemMenu(h, 0);
        const std::string close = MenuString(menu, platform::SC_CLOSE);
        wm->ModifyMenuA(menu, platform::SC_CLOSE, platform::MF_GRAYED, 0, close.c_str());
    }
    // Looks up by position because SC_CLOSE was replaced above: a search by that id would come
    // back empty even if the menu were still there.
    EXPECT_EQ(MenuString(menu, 0, 256, platform::MF_BYPOSITION), ""); // the menu is gone
}

TEST_F(WindowManager, DrawMenuBarMakesTheCloseButtonFollowTheMenu) {
    window.show();
    const platform::HMENU menu = wm->GetSystemMenu(Hwnd(), 0);
    const std::string close = MenuString(menu, platform::SC_CLOSE);
    wm->ModifyMenuA(menu, platform::SC_CLOSE, platform::MF_GRAYED, 0, close.c_str());
    EXPECT_EQ(wm->DrawMenuBar(Hwnd()), 1);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTitleHint));
    // Qt hides a widget when its window flags are set, so the service has to show it again.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close()); // the program's own close still works
    // The revert restores the menu, and the second DrawMenuBar brings the button back in line with
    // it.
    wm->GetSystemMenu(Hwnd(), 1);
    wm->DrawMenuBar(Hwnd());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(wm->DrawMenuBar(0), 0);
}

TEST_F(WindowManager, SetWindowPosPlacesAboveOthersAndBack) {
    EXPECT_EQ(wm->SetWindowPos(Hwnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, 0x43), 1);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The test never calls show(), so the window became visible through SetWindowPos.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(wm->SetWindowPos(Hwnd(), platform::HWND_NOTOPMOST, 0, 0, 0, 0, 0x43), 1);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    // SWP_NOMOVE leaves the position alone, so only the size 320 by 240 is applied.
    wm->SetWindowPos(Hwnd(), platform::HWND_TOP, 0, 0, 320, 240, platform::SWP_NOMOVE);
    EXPECT_EQ(window.size(), QSize(320, 240));
    EXPECT_EQ(wm->SetWindowPos(0, platform::HWND_TOPMOST, 0, 0, 0, 0, 0x43), 0);
}

TEST_F(WindowManager, HorizontalExtentLetsTheListScrollSideways) {
    QListWidget list(&window);
    list.setGeometry(0, 0, 100, 120);
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    window.resize(200, 200);
    window.show();
    const auto h = static_cast<platform::HWND>(list.winId());
    QCoreApplication::processEvents();
    // The short items fit into the width of 100, so any later scroll range comes from the extent.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    int32_t unused = 0;
    wm->SendMessageA(h, platform::LB_SETHORIZONTALEXTENT, 600,
                     reinterpret_cast<std::intptr_t>(&unused));
    // Adding an item and laying out again checks that the extent outlasts Qt's own recalculation.
    list.addItem(QStringLiteral("added later"));
    list.doItemsLayout();
    QCoreApplication::processEvents();
    // The range is the extent less the visible width: 600 less at most 100 gives about 500, and
    // 400 leaves room for frame and scroll bar.
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 400);
    EXPECT_EQ(wm->SendMessageA(h, platform::LB_GETHORIZONTALEXTENT, 0, 0), 600);
    // An extent of 0 brings back the range that the items themselves need, which is none here.
    wm->SendMessageA(h, platform::LB_SETHORIZONTALEXTENT, 0, 0);
    list.doItemsLayout();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(wm->SendMessageA(Hwnd(), platform::LB_SETHORIZONTALEXTENT, 600, 0), 0); // no list
}

TEST_F(WindowManager, SetCursorPosMovesThePointer) {
    EXPECT_EQ(wm->SetCursorPos(40, 30), 1);
    // Both calls use screen coordinates, so the point must come back unchanged.
    EXPECT_EQ(QCursor::pos(), QPoint(40, 30));
}

} // namespace
