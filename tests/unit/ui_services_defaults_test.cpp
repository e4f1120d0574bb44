// The toolkit's global services before any toolkit exists: an installed double answers, and
// with none a box or a beep is a fault of the caller, reported and fatal, never an answer
// nobody gave.
#include <gtest/gtest.h>

#include "tests/support/ui_doubles.h"
#include "ui/services.h"

namespace {

TEST(ServicesWithoutToolkit, ADoubleAnswersAndGivesBackWhatWasBefore) {
    testing_support::RecordingBoxes outer;
    {
        testing_support::RecordingBoxes inner;
        inner.answers = {ui::vbYes};
        EXPECT_EQ(ui::MsgBox(u"?", ui::vbYesNo), ui::vbYes);
        EXPECT_EQ(inner.calls.size(), 1u);
    }
    EXPECT_EQ(&ui::CurrentMessageBoxService(), &outer);
    EXPECT_EQ(ui::MsgBox(u"?", ui::vbYesNo), ui::vbNo);
    EXPECT_EQ(outer.calls.size(), 1u);
}

TEST(ServicesWithoutToolkitDeathTest, NothingInstalledIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ui::MsgBox(u"Soravinthequeを終了しますか？", ui::vbYesNo),
                 "message box before the toolkit started");
    EXPECT_DEATH(ui::Beep(), "beep before the toolkit started");
}

} // namespace
