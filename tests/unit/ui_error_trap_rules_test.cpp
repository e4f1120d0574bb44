// The error trap's rules, with no toolkit and no widget: the text of the error box, the order in
// which work waiting for the handlers runs, and that nothing runs once an error is reported.
// (The box and the end seen from a form's handler are in tests/gui/ui_error_trap_test.cpp.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "tests/support/ui_doubles.h"
#include "ui/error_trap.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

TEST(ErrorTrapTest, TheMessageNamesNumberAndDescription) {
    struct Row {
        const char* name;
        std::exception_ptr error;
        core::Text message;
    };
    const Row rows[] = {
        {"overflow", std::make_exception_ptr(core::RuntimeError(6)),
         u"実行時エラー '6':\n\nオーバーフローしました。"},
        {"an invalid property value from the toolkit",
         std::make_exception_ptr(core::RuntimeError(core::kInvalidPropertyValue)),
         u"実行時エラー '380':\n\nプロパティの値が不正です。"},
        {"out of memory raised by number", std::make_exception_ptr(core::RuntimeError(7)),
         u"実行時エラー '7':\n\nメモリが不足しています。"},
        {"an allocation that failed", std::make_exception_ptr(std::bad_alloc()),
         u"実行時エラー '7':\n\nメモリが不足しています。"},
        {"an internal error raised by number", std::make_exception_ptr(core::RuntimeError(51)),
         u"実行時エラー '51':\n\n内部エラーです。"},
        {"a library exception names what it says",
         std::make_exception_ptr(std::out_of_range("vector")),
         u"実行時エラー '51':\n\n内部エラーです。 (vector)"},
        {"anything else thrown", std::make_exception_ptr(42),
         u"実行時エラー '51':\n\n内部エラーです。"},
        {"a number without a description of its own",
         std::make_exception_ptr(core::RuntimeError(1004)),
         u"実行時エラー '1004':\n\nアプリケーション定義またはオブジェクト定義のエラーです。"},
        {"a file error names the file by its native path",
         std::make_exception_ptr(core::RuntimeError(core::kFileNotFound, u"Z:\\tmp\\日記.edt")),
         u"実行時エラー '53':\n\nファイルが見つかりません。\n\n/tmp/日記.edt"},
        {"a file with no native path is named as given",
         std::make_exception_ptr(core::RuntimeError(core::kFileNotFound, u"\\\\server\\x.edt")),
         u"実行時エラー '53':\n\nファイルが見つかりません。\n\n\\\\server\\x.edt"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ui::ErrorMessage(row.error), row.message) << row.name;
    }
    EXPECT_FALSE(ui::Ending());
}

TEST(AfterHandlersTest, RunAtOnceOrAfterTheOutermostHandlerInTurn) {
    std::vector<std::string> log;
    ui::AfterHandlers([&] { log.push_back("between handlers"); });
    ui::Trapped([&] {
        ui::Trapped([&] {
            ui::AfterHandlers([&] { log.push_back("first waiting"); });
            log.push_back("inner handler");
        });
        ui::AfterHandlers([&] {
            log.push_back("second waiting");
            // Queued by a waiting action: after it, still before the queue is done.
            ui::AfterHandlers([&] { log.push_back("third waiting"); });
        });
        log.push_back("outer handler");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"between handlers", "inner handler", "outer handler",
                                             "first waiting", "second waiting", "third waiting"}));
}

// A handler fails while work waits for it to return; while the error's box is up, its event
// loop delivers another handler and more work. The box is the last thing that happens.
void FailWithWorkWaiting() {
    testing_support::RecordingBoxes boxes;
    boxes.printToStderr = true;
    boxes.whileShown = [] {
        ui::Trapped([] { std::fputs("OTHER HANDLER RAN\n", stderr); });
        ui::AfterHandlers([] { std::fputs("LATER WORK RAN\n", stderr); });
    };
    ui::Trapped([] {
        ui::AfterHandlers([] { std::fputs("WAITING WORK RAN\n", stderr); });
        throw core::RuntimeError(core::kOverflow);
    });
    std::fputs("AFTER THE TRAP\n", stderr);
}

TEST(ErrorTrapDeathTest, OnceAnErrorIsReportedNothingElseRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FailWithWorkWaiting(), testing::ExitedWithCode(1),
                AllOf(HasSubstr("BOX [] 実行時エラー '6':\n\nオーバーフローしました。"),
                      Not(HasSubstr("OTHER HANDLER RAN")), Not(HasSubstr("LATER WORK RAN")),
                      Not(HasSubstr("WAITING WORK RAN")), Not(HasSubstr("AFTER THE TRAP"))));
}

} // namespace
