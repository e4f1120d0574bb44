// The error trap seen from a form: an error that no handler traps shows the box with its number
// and description and ends the process at once; no other handler runs. Each case runs in a
// child process. The trap's rules that need no widget: tests/unit/ui_error_trap_rules_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "core/errors.h"
#include "tests/support/gui_support.h"
#include "ui/error_trap.h"
#include "ui/form.h"
#include "ui/toolkit.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Writes every box to stderr, and tries to run another handler while the box is up.
class BoxToStderr : public ui::MessageBoxService {
public:
    std::function<void()> whileShown;
    int Show(const core::Text& prompt, int32_t buttons, const core::Text& title) override {
        std::fprintf(stderr, "BOX[%d|%s]: %s\n", buttons, core::ToUtf8(title).c_str(),
                     core::ToUtf8(prompt).c_str());
        if (whileShown) {
            whileShown();
        }
        return ui::vbOK;
    }
};

class FrmFault : public ui::Form {
public:
    FrmFault() : ui::Form({.Caption = u"Fault", .Width = 3000, .Height = 2000}) {
        CmdFault.Click = [] { throw core::RuntimeError(core::kFileNotFound, u"C:\\A\\x.edt"); };
        CmdOther.Click = [] { std::fputs("OTHER HANDLER RAN\n", stderr); };
    }
    ui::CommandButton CmdFault{this, {.Caption = u"fault", .Width = 1000, .Height = 400}};
    ui::CommandButton CmdOther{this,
                               {.Caption = u"other", .Top = 500, .Width = 1000, .Height = 400}};
    void Form_Unload(int16_t& Cancel) override {
        (void)Cancel;
        std::fputs("UNLOAD RAN\n", stderr);
    }
};

void ClickFaultWhileAnotherClickWaits() {
    BoxToStderr boxes;
    FrmFault& f = ui::FormInstance<FrmFault>();
    testing_support::ShowActive(f);
    boxes.whileShown = [&f] { testing_support::Click(f.CmdOther); };
    ui::SetMessageBoxService(&boxes);
    testing_support::Click(f.CmdFault);
    std::fputs("AFTER THE CLICK\n", stderr);
}

TEST(ErrorTrapDeathTest, AnErrorInAHandlerShowsTheBoxAndEndsTheProcess) {
    EXPECT_EXIT(ClickFaultWhileAnotherClickWaits(), testing::ExitedWithCode(1),
                AllOf(HasSubstr("BOX[16|]: 実行時エラー '53':\n\nファイルが見つかりません。"),
                      Not(HasSubstr("OTHER HANDLER RAN")), Not(HasSubstr("UNLOAD RAN")),
                      Not(HasSubstr("AFTER THE CLICK"))));
}

void FailAtStartUp() {
    BoxToStderr boxes;
    ui::SetMessageBoxService(&boxes);
    static int argc = 1;
    static char name[] = "probe";
    static char* argv[] = {name, nullptr};
    ui::RunProgram(argc, argv, [] { throw std::out_of_range("vector"); });
    std::fputs("RUNPROGRAM RETURNED\n", stderr);
}

TEST(ErrorTrapDeathTest, AnyExceptionAtStartUpEndsTheProgramThroughTheBox) {
    EXPECT_EXIT(FailAtStartUp(), testing::ExitedWithCode(1),
                AllOf(HasSubstr("実行時エラー '51'"), Not(HasSubstr("RUNPROGRAM RETURNED"))));
}

} // namespace
