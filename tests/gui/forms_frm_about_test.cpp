/*
 * Opens the about window through the event window's version menu item, checks its texts and icons,
 * and closes it again. The checks sit in an action queued before the click, since the window is
 * modal and the click returns only once it has closed.
 */
#include "forms/frm_about.h"

#include "forms/frm_event.h"
#include "tests/gui/calendar_fixture.h"
#include "tests/support/modal_actions.h"
#include "tests/support/native_qt.h"

namespace {

using calendar_test::CalendarTest;
using forms::FrmAbout;
using forms::TheFrmAbout;
using forms::TheFrmEvent;

using AboutWindow = CalendarTest;

TEST_F(AboutWindow, ContentsAndClose) {
    testing_support::ShowActive(TheFrmEvent());
    // The second round reopens the window after the first has unloaded it, so contents that were
    // filled in only once would show up here.
    for (int round = 0; round < 2; ++round) {
        bool ran = false;
        testing_support::QueueModalAction([&](ui::Form& shown) {
            ran = true;
            auto& a = static_cast<FrmAbout&>(shown);
            EXPECT_EQ(a.Caption(), u"Soravinthequeについて");
            EXPECT_EQ(a.LblVersion.Caption(), u"Version 1.00");
            EXPECT_EQ(a.Text(0).Text(), u"2000.01.23 Version 1.00\r\n･初版。\r\n");
            EXPECT_EQ(a.Text(1).Text(), u"URL " + core::FromUtf8(SORA_HOME_PAGE));
            EXPECT_EQ(a.Text(2).Text(), u"Mail " + core::FromUtf8(SORA_MAIL));
            EXPECT_TRUE(a.Text(1).Locked());
            EXPECT_EQ(a.Label(0).Caption(),
                      u"不具合の報告、御意見、御感想等は、メールにてお願い致します。");
            EXPECT_EQ(a.Image1.Picture(), MdlMain::kIconPath);
            // The program's icon on the window itself, as on the event window.
            EXPECT_EQ(a.IconHandle(), TheFrmEvent().IconHandle());
            EXPECT_FALSE(testing_support::NativeWindow(a)->windowIcon().isNull());
            // Ends the modal window from within; without it the menu click below would keep
            // waiting.
            a.CmdClose.Click();
        });
        TheFrmEvent().MnuVersion.Click();
        // Guards against a silent pass: had no window opened, none of the checks in the action
        // would have run.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(TheFrmAbout().IsLoaded());
    }
    EXPECT_TRUE(TheFrmEvent().Visible());
}

} // namespace
