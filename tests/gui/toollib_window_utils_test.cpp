// The window and control utilities: the calls they make with the values that pass (a recording
// double), their effect on real forms and list boxes, the unit conversions and the notice.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/cp932.h"
#include "core/errors.h"
#include "tests/gui/system_host.h"
#include "tests/support/native_qt.h"
#include "tests/support/system_doubles.h"
#include "toollib/kespar_cmd.h"
#include "ui/services.h"

namespace {

using system_test::Host;
using testing_support::RecordingBoxes;
using testing_support::RecordingWindowManager;

class WindowUtils : public testing::Test {
protected:
    // Host() returns the same form throughout a test, and tests leave it changed, for example with
    // a disabled close box. Destroying the forms keeps that from reaching the next test.
    void TearDown() override { ui::DestroyForms(); }
    toollib::KesparCmd k;
};

TEST_F(WindowUtils, EndButtonEnabledGreysTheCloseItemByItsCommand) {
    RecordingWindowManager wm;
    k.EndButtonEnabled(Host());
    const platform::HWND hwnd = Host().hWnd();
    // The menu has to be fetched before its item can be read, and the item's text has to be read
    // before the change because the change passes it back. The bar is drawn again at the end to
    // show the new state.
    EXPECT_EQ(wm.calls, (std::vector<std::string>{"GetSystemMenu", "GetMenuStringA", "ModifyMenuA",
                                                  "DrawMenuBar"}));
    EXPECT_EQ(wm.systemMenus[0], (std::pair<platform::HWND, int32_t>{hwnd, 0}));
    EXPECT_EQ(wm.menuStrings[0].menu, wm.menu);
    EXPECT_EQ(wm.menuStrings[0].item, 0xF060u);
    EXPECT_EQ(wm.menuStrings[0].maxCount, 256);
    EXPECT_EQ(wm.menuStrings[0].flag, 1u);
    EXPECT_EQ(wm.modifies[0].menu, wm.menu);
    EXPECT_EQ(wm.modifies[0].position, 0xF060u);
    EXPECT_EQ(wm.modifies[0].flags, 1u);
    // The item is found by its command, and the change replaces that command with 0. A later
    // search for 0xF060 therefore finds nothing.
    EXPECT_EQ(wm.modifies[0].newId, 0u);
    // Modifying an item replaces its text as well, so the text that was read must be handed back
    // unchanged.
    EXPECT_EQ(wm.modifies[0].text, wm.closeText);
    EXPECT_EQ(wm.drawn, std::vector<platform::HWND>{hwnd});
}

TEST_F(WindowUtils, EndButtonEnabledDisablesTheRealCloseBox) {
    ui::Form& form = Host();
    form.Show();
    ASSERT_TRUE(form.CloseEnabled());
    // No recording double exists here, so the calls act on the real form.
    k.EndButtonEnabled(form);
    EXPECT_FALSE(form.CloseEnabled());
    QWidget* window = testing_support::NativeWindow(form);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // A disabled look would not be enough: the request to close must also be refused, and the form
    // must stay loaded.
    window->close(); // the close box's request
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.IsLoaded());
    k.EndButtonEnabled(form); // no Close item any more: nothing changes
    EXPECT_FALSE(form.CloseEnabled());
    EXPECT_TRUE(form.IsLoaded());
}

TEST_F(WindowUtils, MouseEnabledCentresOrMovesOutOfTheWay) {
    // The expected pixels below hold just for this factor, so another screen setting stops the
    // test here.
    ASSERT_EQ(ui::Screen::TwipsPerPixelX(), 15.0f);
    RecordingWindowManager wm;
    k.MouseEnabled(true);
    k.MouseEnabled(false);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(wm.cursor.size(), 2u);
    // Half the screen is rounded to the nearest pixel, with halves going up: a width of 1365 gives
    // 683, one of 1024 gives 512.
    EXPECT_EQ(wm.cursor[0],
              (std::pair<int32_t, int32_t>{(screen.width() + 1) / 2, (screen.height() + 1) / 2}));
    EXPECT_EQ(wm.cursor[1].second, 0);
    // 100 / 15 is 6.67, which rounds to 7 pixels.
    EXPECT_EQ(wm.cursor[1].first, screen.width() + 7); // 100 twips past the edge
}

TEST_F(WindowUtils, SetWindowPassesTheModeWithoutMovingOrSizing) {
    RecordingWindowManager wm;
    k.SetWindow(Host(), -1);
    k.SetWindow(Host(), -2);
    ASSERT_EQ(wm.positions.size(), 2u);
    EXPECT_EQ(wm.positions[0].hwnd, Host().hWnd());
    EXPECT_EQ(wm.positions[0].after, -1);
    EXPECT_EQ(wm.positions[1].after, -2);
    for (const auto& p : wm.positions) {
        // The flags tell the system to ignore place and size, so the zeros below are fillers.
        // Without those flags the window would shrink into the corner.
        EXPECT_EQ(p.flags, 0x43u);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.cx, 0);
        EXPECT_EQ(p.cy, 0);
    }
}

TEST_F(WindowUtils, SetWindowMakesTheRealFormTopmostAndBack) {
    ui::Form& form = Host();
    k.SetWindow(form, -1);
    EXPECT_TRUE(form.Topmost());
    // The test does not call Show itself; SetWindow makes the form visible along with the new
    // order.
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(
        testing_support::NativeWindow(form)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    k.SetWindow(form, -2);
    EXPECT_FALSE(form.Topmost());
    EXPECT_FALSE(
        testing_support::NativeWindow(form)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowUtils, SetListBoxScrollBarSendsTheExtentToListBoxesOnly) {
    RecordingWindowManager wm;
    k.SetListBoxScrollBar(Host().TxtNote, 600);
    // For a control that is not a list box no call at all may be made, not even a question to the
    // system.
    EXPECT_TRUE(wm.calls.empty());
    k.SetListBoxScrollBar(Host().LstItems, 600);
    ASSERT_EQ(wm.messages.size(), 1u);
    EXPECT_EQ(wm.messages[0].hwnd, Host().LstItems.hWnd());
    EXPECT_EQ(wm.messages[0].msg, 404u);
    // The extent is passed on as given, with no conversion from twips.
    EXPECT_EQ(wm.messages[0].wParam, 600u);
    EXPECT_EQ(wm.messages[0].lParamTarget, 0);
}

TEST_F(WindowUtils, SetListBoxScrollBarWidensTheRealList) {
    ui::ListBox& list = Host().LstItems;
    list.AddItem(u"短い");
    Host().Show();
    k.SetListBoxScrollBar(list, 600);
    EXPECT_EQ(list.HorizontalExtent(), 600);
    // The refused call uses a different number, so a wrong effect on the list would show as 300.
    k.SetListBoxScrollBar(Host().TxtNote, 300); // not a list box: left alone
    EXPECT_EQ(list.HorizontalExtent(), 600);
}

struct TwipCase {
    const char* name;
    int32_t twips;
    int16_t pixels;
};

// The factor is checked again in each row, since the table has no fixture to do it.
class TwipToPixelTable : public testing::TestWithParam<TwipCase> {};

TEST_P(TwipToPixelTable, RoundsToTheNearestPixel) {
    ASSERT_EQ(ui::Screen::TwipsPerPixelX(), 15.0f);
    toollib::KesparCmd k;
    EXPECT_EQ(k.TwipToPixel(GetParam().twips), GetParam().pixels);
}

// The pairs lie on both sides of a half pixel: 7 / 15 = 0.47 gives 0 and 8 / 15 = 0.53 gives 1; 22
// / 15 = 1.47 gives 1 and 23 / 15 = 1.53 gives 2. Negative values round the same way, so -8 gives
// -1. The largest row is 32767 * 15, the last value whose pixels fit in 16 bits.
INSTANTIATE_TEST_SUITE_P(At96Dpi, TwipToPixelTable,
                         testing::Values(TwipCase{"Seven", 7, 0}, TwipCase{"Eight", 8, 1},
                                         TwipCase{"TwentyTwo", 22, 1},
                                         TwipCase{"TwentyThree", 23, 2},
                                         TwipCase{"Screen1024", 15360, 1024},
                                         TwipCase{"Zero", 0, 0}, TwipCase{"MinusEight", -8, -1},
                                         TwipCase{"Largest", 491505, 32767}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TwipToPixel, PastSixteenBitsOverflows) {
    toollib::KesparCmd k;
    try {
        // 491520 / 15 = 32768 is one more than a 16-bit result can hold. It must raise the error
        // and not come back as -32768.
        k.TwipToPixel(491520); // 32768 pixels
        FAIL() << "no overflow";
    } catch (const core::RuntimeError& e) {
        EXPECT_EQ(e.Number(), core::kOverflow);
    }
}

TEST(PixelToTwip, MultipliesByTheHorizontalFactor) {
    ASSERT_EQ(ui::Screen::TwipsPerPixelX(), 15.0f);
    toollib::KesparCmd k;
    EXPECT_EQ(k.PixelToTwip(3), 45);
    EXPECT_EQ(k.PixelToTwip(0), 0);
    EXPECT_EQ(k.PixelToTwip(-2), -30);
    // The result is wider than 16 bits, so the largest pixel count converts without overflow. It
    // is the exact reverse of the largest row in the table above.
    EXPECT_EQ(k.PixelToTwip(32767), 491505);
}

TEST(Kespar, ShowsTheVersionNotice) {
    RecordingBoxes boxes;
    toollib::KesparCmd k;
    k.Kespar();
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].prompt, u"Kespar Library Version 1.42");
    EXPECT_EQ(boxes.calls[0].title, u"ﾊﾞｰｼﾞｮﾝ情報");
    // The box gives no choice, just OK, so there is no answer for the method to deal with.
    EXPECT_EQ(boxes.calls[0].buttons, ui::vbOKOnly + ui::vbInformation);
}

} // namespace
