// The shell file operation's rules with scripted prompts, on a temporary drive: what it asks
// before replacing and deleting, what a No, a Cancel or a cancelled progress leaves, what it
// tells on failure, and that a silent operation or one with nobody to ask shows nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell_operation_p.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_drive.h"

namespace {

using core::Text;
using platform::ShellAnswer;
using testing_support::ScriptedPrompts;
using testing_support::TempDrive;

struct Outcome {
    int32_t result;
    int32_t aborted;
};

// Runs one operation on a single name and gives back both its return value and its aborted flag,
// since a cancelled run still returns 0 and only the flag tells it apart. An empty `to` stands for
// no destination. Without a `trash` argument the operation gets an empty callback.
Outcome Operate(uint32_t func, const std::string& from, const std::string& to, uint16_t flags,
                ScriptedPrompts& prompts, const platform::MoveToTrash& trash = nullptr) {
    // The name lists end with an empty name, that is, two NULs: one is appended here, and c_str()
    // supplies the other. With only one, a reader of the list would run past the end of the
    // string.
    const std::string fromList = from + '\0';
    const std::string toList = to + '\0';
    platform::SHFILEOPSTRUCTA op;
    op.wFunc = func;
    op.pFrom = fromList.c_str();
    op.pTo = to.empty() ? nullptr : toList.c_str();
    op.fFlags = flags;
    const int32_t result = platform::RunShellOperation(op, prompts, trash);
    // Read only after the run, which reports through the struct whether anything was aborted.
    return {result, op.fAnyOperationsAborted};
}

TEST(ShellOperation, ReplacingAFileAsksFirst) {
    struct Row {
        const char* name;
        std::vector<ShellAnswer> answers;
        bool firstReplaced, secondReplaced; // in the order the folder lists them
        int32_t aborted;
        size_t questions;
    };
    // A No counts as a choice about one file, so aborted stays 0 and the next file is still asked
    // about; only Cancel sets it.
    const Row rows[] = {
        {"yes replaces that one, asks again",
         {ShellAnswer::Yes, ShellAnswer::No},
         true,
         false,
         0,
         2},
        {"yes to all asks once", {ShellAnswer::YesToAll}, true, true, 0, 1},
        {"no keeps it and goes on", {ShellAnswer::No, ShellAnswer::Yes}, false, true, 0, 2},
        {"cancel stops and says so", {ShellAnswer::Cancel}, false, false, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh drive for each row, so that files replaced in one row don't carry over into the
        // next.
        TempDrive c;
        c.Put("src\\a.txt", "new-a");
        c.Put("src\\b.txt", "new-b");
        c.Put("dst\\a.txt", "old-a");
        c.Put("dst\\b.txt", "old-b");
        ScriptedPrompts prompts;
        prompts.answers.assign(row.answers.begin(), row.answers.end());
        const Outcome r = Operate(platform::FO_COPY, "C:\\src\\?.txt", "C:\\dst", 0, prompts);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.aborted, row.aborted);
        // Stops the test here on a mismatch, because questions[0] is read below.
        ASSERT_EQ(prompts.questions.size(), row.questions);
        // The order in which the folder lists its files is not fixed, so the first question tells
        // which came first. In the "no keeps it" row, if 'b.txt' is asked about first, b.txt must
        // still hold "old-b" and a.txt must become "new-a".
        const bool aFirst = prompts.questions[0].text.find(u"'a.txt'") != Text::npos;
        const std::string first = aFirst ? "a" : "b";
        const std::string second = aFirst ? "b" : "a";
        EXPECT_EQ(c.Get("dst\\" + first + ".txt"), (row.firstReplaced ? "new-" : "old-") + first);
        EXPECT_EQ(c.Get("dst\\" + second + ".txt"),
                  (row.secondReplaced ? "new-" : "old-") + second);
        EXPECT_EQ(prompts.questions[0].title, u"ファイル上書きの確認");
        EXPECT_TRUE(prompts.questions[0].offerAll);
        EXPECT_EQ(prompts.progressTitle, u"コピーしています...");
        // The total counts both matched files, even in the row that cancels before either is
        // copied.
        EXPECT_EQ(prompts.progressTotal, 2);
    }
}

// Both halves use the same drive: the refused copy must leave a.txt and the old dst\a.txt in
// place, as the move then works on them.
TEST(ShellOperation, NobodyToAskOrNoConfirmation) {
    TempDrive c;
    c.Put("a.txt", "new");
    c.Put("dst\\a.txt", "old");
    ScriptedPrompts nobody;
    nobody.canShow = false;
    // A Yes is ready, so a question asked in spite of canShow would replace the file and be
    // noticed.
    nobody.answers = {ShellAnswer::Yes};
    const Outcome r = Operate(platform::FO_COPY, "C:\\a.txt", "C:\\dst", 0, nobody);
    EXPECT_EQ(r.aborted, 1) << "with nobody to ask, nothing is replaced";
    EXPECT_EQ(c.Get("dst\\a.txt"), "old");
    EXPECT_TRUE(nobody.questions.empty());
    EXPECT_TRUE(nobody.steps.empty()) << "no progress either";

    ScriptedPrompts prompts;
    EXPECT_EQ(
        Operate(platform::FO_MOVE, "C:\\a.txt", "C:\\dst", platform::FOF_NOCONFIRMATION, prompts)
            .result,
        0);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(c.Get("dst\\a.txt"), "new");
    EXPECT_FALSE(c.Exists("a.txt"));
}

// One question covers the whole list, so there is no "to all" to offer, and a No ends the
// operation as aborted, unlike a No to replacing a file.
TEST(ShellOperation, DeleteAsksAndTellsHowMany) {
    struct Row {
        const char* name;
        std::string from;
        uint16_t flags;
        Text title, text;
    };
    const Row rows[] = {
        {"one", "C:\\x\\a.txt", 0, u"ファイルの削除の確認", u"'a.txt' を削除しますか?"},
        {"two to the trash", "C:\\x\\*.txt", platform::FOF_ALLOWUNDO, u"複数ファイルの削除の確認",
         u"これらの 2 個の項目をごみ箱に移動しますか?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDrive c;
        c.Put("x\\a.txt", "a");
        c.Put("x\\b.txt", "b");
        ScriptedPrompts prompts;
        prompts.answers = {ShellAnswer::No};
        const Outcome r = Operate(platform::FO_DELETE, row.from, "", row.flags, prompts);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.aborted, 1) << "No cancels a deletion";
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.questions[0].title, row.title);
        EXPECT_EQ(prompts.questions[0].text, row.text);
        EXPECT_FALSE(prompts.questions[0].offerAll);
        // Both files are checked in both rows: in the first, b.txt was never named and must be
        // untouched as well.
        EXPECT_TRUE(c.Exists("x\\a.txt"));
        EXPECT_TRUE(c.Exists("x\\b.txt"));
    }
}

TEST(ShellOperation, ATrashThatRefusesDeletesNothingForGood) {
    TempDrive c;
    c.Put("a.txt", "a");
    ScriptedPrompts prompts;
    std::vector<std::string> offered;
    // With confirmation off, the only thing between the request and the file is the trash
    // callback, which refuses.
    const Outcome r = Operate(platform::FO_DELETE, "C:\\a.txt", "",
                              platform::FOF_ALLOWUNDO | platform::FOF_NOCONFIRMATION, prompts,
                              [&](const std::string& native) {
                                  offered.push_back(native);
                                  return false;
                              });
    EXPECT_EQ(r.result, platform::DE_ACCESSDENIED);
    EXPECT_EQ(offered, std::vector<std::string>{c.NativeOf("a.txt")});
    // A refused move to the trash must not fall back to deleting the file permanently.
    EXPECT_TRUE(c.Exists("a.txt"));
    ASSERT_EQ(prompts.failures.size(), 1u);
    EXPECT_EQ(prompts.failures[0], u"'a.txt' を削除できません: アクセスが拒否されました。");
}

TEST(ShellOperation, CancelledProgressLeavesTheRest) {
    TempDrive c;
    c.Put("src\\a.txt", "a");
    c.Put("src\\b.txt", "b");
    ScriptedPrompts prompts;
    // The second step is announced and then cancelled, so two steps are recorded but only one file
    // is finished and advances the progress.
    prompts.cancelAtStep = 2;
    const Outcome r = Operate(platform::FO_COPY, "C:\\src\\*.*", "C:\\dst", 0, prompts);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.aborted, 1);
    EXPECT_EQ(prompts.steps.size(), 2u);
    EXPECT_EQ(prompts.advanced, 1);
    // The sum of the two bools is 1 when exactly one file exists, whichever the folder listed
    // first.
    EXPECT_EQ(c.Exists("dst\\a.txt") + c.Exists("dst\\b.txt"), 1) << "only the first was copied";
}

TEST(ShellOperation, FailuresAreToldUnlessSilent) {
    struct Row {
        const char* name;
        uint32_t func;
        uint16_t flags;
        std::vector<Text> failures;
    };
    const Row rows[] = {
        {"copy",
         platform::FO_COPY,
         0,
         {u"'missing.txt' をコピーできません: 指定されたファイルが見つかりません。"}},
        {"move",
         platform::FO_MOVE,
         0,
         {u"'missing.txt' を移動できません: 指定されたファイルが見つかりません。"}},
        {"silent", platform::FO_COPY, platform::FOF_SILENT, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDrive c;
        ScriptedPrompts prompts;
        const Outcome r = Operate(row.func, "C:\\missing.txt", "C:\\dst", row.flags, prompts);
        // The silent row returns the same error code: the flag holds back the message, not the
        // result.
        EXPECT_EQ(r.result, platform::DE_FILENOTFOUND);
        EXPECT_EQ(prompts.failures, row.failures);
    }
}

} // namespace
