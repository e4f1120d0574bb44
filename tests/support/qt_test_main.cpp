// The main of every GUI test: the toolkit started on Qt's offscreen platform (unless a display
// platform was asked for), then the GoogleTest run. Death tests re-run this binary, so a child
// starts the toolkit the same way before it runs the statement under test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/modal_actions.h"
#include "ui/services.h"
#include "ui/toolkit.h"

namespace {
// A box that no test answers must not hang the run: it is reported and answered at once
// (OK, or No to a question). Tests install their own doubles over it, which give it back.
class UnansweredBoxes : public ui::MessageBoxService {
public:
    int Show(const core::Text& prompt, int32_t buttons, const core::Text& title) override {
        std::fprintf(stderr, "unanswered message box [%s]: %s\n", core::ToUtf8(title).c_str(),
                     core::ToUtf8(prompt).c_str());
        const int32_t kind = buttons & 7;
        return kind == ui::vbYesNo || kind == ui::vbYesNoCancel ? ui::vbNo : ui::vbOK;
    }
};

// An action queued for a modal showing that never came goes with its test.
class ForgetModalActions : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        (void)info;
        testing_support::ModalActions::Instance().queue.clear();
    }
};
} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A fixed logical DPI keeps twips and pixels at 15 to 1 whatever the host's screen says.
    setenv("QT_FONT_DPI", "96", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetModalActions);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    ui::StartToolkit(qtArgc, qtArgv);
    static UnansweredBoxes unanswered;
    ui::SetMessageBoxService(&unanswered);
    const int result = RUN_ALL_TESTS();
    ui::EndToolkit();
    return result;
}
