// Copy and Trash: the operation record they hand to the shell (a recording double), the mode
// tables, the name preparation and both result orders.
#include <gtest/gtest.h>

#include "tests/gui/system_host.h"
#include "tests/support/system_doubles.h"
#include "tests/support/temp_drive.h"
#include "toollib/kespar_cmd.h"

namespace {

using system_test::Host;
using testing_support::RecordingShellFiles;
using testing_support::TempDrive;

// One row of the mode table: the mode given to Copy, and the operation and flags that must reach
// the shell. The name becomes the suffix of the test's name, so it has to be unique and free of
// spaces.
struct CopyCase {
    const char* name;
    int32_t mode;
    uint32_t func;
    uint16_t flags;
};

class CopyModes : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyModes, PassTheOperationAndFlagsOfTheTable) {
    TempDrive drive;
    RecordingShellFiles shell;
    toollib::KesparCmd k;
    // A named variable is needed because Copy writes the prepared source name back into it. The
    // destination is not written to and can be a literal.
    core::Text file = u"C:\\A\\x.txt";
    EXPECT_EQ(k.Copy(Host(), GetParam().mode, file, u"C:\\B"), 1);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].func, GetParam().func);
    EXPECT_EQ(shell.calls[0].flags, GetParam().flags);
}

// In modes 0 to 5 even numbers copy (2) and odd ones move (1). The flags go down in pairs: 0x14
// silent, 0x10 with progress, 0 when asking. A mode outside the table, such as 7 or -1, still
// calls the shell, with operation 0 and flags 0, and the result is still 1.
INSTANTIATE_TEST_SUITE_P(Table, CopyModes,
                         testing::Values(CopyCase{"Mode0CopySilent", 0, 2, 0x0014},
                                         CopyCase{"Mode1MoveSilent", 1, 1, 0x0014},
                                         CopyCase{"Mode2CopyProgress", 2, 2, 0x0010},
                                         CopyCase{"Mode3MoveProgress", 3, 1, 0x0010},
                                         CopyCase{"Mode4CopyAsking", 4, 2, 0},
                                         CopyCase{"Mode5MoveAsking", 5, 1, 0},
                                         CopyCase{"Mode7Nothing", 7, 0, 0},
                                         CopyCase{"MinusOneNothing", -1, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Copy, MakesTheDestinationAndFillsTheRecord) {
    TempDrive drive;
    RecordingShellFiles shell;
    toollib::KesparCmd k;
    core::Text file = u"C:\\A\\x.txt";
    const core::Text dest = u"C:\\B\\C";
    EXPECT_EQ(k.Copy(Host(), 0, file, dest), 1);
    EXPECT_TRUE(drive.Exists("B\\C")); // DirMake made C:\B, then C:\B\C
    EXPECT_EQ(dest, u"C:\\B\\C");
    ASSERT_EQ(shell.calls.size(), 1u);
    const auto& c = shell.calls[0];
    EXPECT_EQ(c.hwnd, Host().hWnd());
    // The shell takes a list of names separated by NULs, so the double reports a list. One entry
    // shows that the list ends right after the single name.
    EXPECT_EQ(c.from, std::vector<core::Text>{u"C:\\A\\x.txt"});
    EXPECT_TRUE(c.hasTo);
    EXPECT_EQ(c.to, std::vector<core::Text>{u"C:\\B\\C"}); // as the caller wrote it
    // The abort field must be zero on entry, or a leftover value would be read as a cancel by the
    // user.
    EXPECT_EQ(c.abortedOnInput, 0);
    EXPECT_TRUE(c.nameMappingsNull);
    EXPECT_TRUE(c.progressTitleNull);
}

TEST(Copy, TrailingBackslashIsRemovedAndWrittenBack) {
    TempDrive drive;
    RecordingShellFiles shell;
    toollib::KesparCmd k;
    // Source and destination are treated differently. The source loses one trailing backslash, in
    // the record and in the caller's variable, while the destination keeps its own in both.
    core::Text folder = u"C:\\A\\";
    core::Text dest = u"C:\\Dest\\";
    k.Copy(Host(), 0, folder, dest);
    EXPECT_EQ(folder, u"C:\\A");
    EXPECT_EQ(dest, u"C:\\Dest\\");
    EXPECT_EQ(shell.calls[0].from, std::vector<core::Text>{u"C:\\A"});
    EXPECT_EQ(shell.calls[0].to, std::vector<core::Text>{u"C:\\Dest\\"});
    core::Text twice = u"C:\\A\\\\";
    k.Copy(Host(), 0, twice, dest);
    EXPECT_EQ(twice, u"C:\\A\\"); // only one is removed
}

TEST(Copy, NamesWithDoubleByteCharactersPassInCodePage932) {
    TempDrive drive;
    RecordingShellFiles shell;
    toollib::KesparCmd k;
    // The second byte of 表 and of ソ is 0x5C in code page 932. The encoded destination therefore
    // ends in a byte that looks like a trailing backslash, and removing it would destroy the
    // character.
    core::Text file = u"C:\\表\\ｿﾗ.txt";
    k.Copy(Host(), 0, file, u"C:\\ソ");
    EXPECT_EQ(shell.calls[0].from, std::vector<core::Text>{u"C:\\表\\ｿﾗ.txt"});
    EXPECT_EQ(shell.calls[0].to, std::vector<core::Text>{u"C:\\ソ"});
}

TEST(FileOps, NamesCodePage932CannotHoldAreRefusedBeforeAnyFileIsTouched) {
    TempDrive drive;
    // This file would be the victim if the unencodable name reached the shell as a wildcard, so
    // its survival is checked at the end.
    drive.Put("T/a.txt", "unrelated");
    RecordingShellFiles shell;
    toollib::KesparCmd k;
    // In code page 932 한 would be "?", a wildcard that takes a.txt.
    EXPECT_EQ(k.Trash(Host(), 0, false, u"C:\\T\\한.txt"), -1);
    core::Text file = u"C:\\T\\한.txt";
    // Mode 1 is a move, so a wrongly encoded source would take other files away from their folder.
    EXPECT_EQ(k.Copy(Host(), 1, file, u"C:\\D"), -1);
    file = u"C:\\T\\a.txt";
    // Here the source is good and the destination is not. The refusal must come before the
    // destination folder is made, which is why D must not exist afterwards.
    EXPECT_EQ(k.Copy(Host(), 0, file, u"C:\\D\\한"), -1);
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_FALSE(drive.Exists("D"));
    EXPECT_TRUE(drive.Exists("T/a.txt"));
}

// One row of the Trash table. ask is the caller's wish for a confirmation, and it changes the
// flags but not the operation.
struct TrashCase {
    const char* name;
    int32_t mode;
    bool ask;
    uint16_t flags;
};

class TrashModes : public testing::TestWithParam<TrashCase> {};

TEST_P(TrashModes, PassDeleteWithTheFlagsOfTheTable) {
    RecordingShellFiles shell;
    toollib::KesparCmd k;
    // The pattern must arrive as it is: Trash does not expand the wildcard itself. Nothing is
    // deleted, as the double just records the call.
    EXPECT_EQ(k.Trash(Host(), GetParam().mode, GetParam().ask, u"C:\\A\\*.tmp"), 1);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].func, 3u);
    EXPECT_EQ(shell.calls[0].flags, GetParam().flags);
    EXPECT_FALSE(shell.calls[0].hasTo);
    EXPECT_EQ(shell.calls[0].from, std::vector<core::Text>{u"C:\\A\\*.tmp"});
}

// Modes 0 and 1 set 0x80, modes 1 and 3 set 0x40, and not asking adds 0x10. Mode 1 without asking
// gives 0x80 + 0x40 + 0x10 = 0xD0. A mode outside the table, such as 9, sets no mode bits.
INSTANTIATE_TEST_SUITE_P(Table, TrashModes,
                         testing::Values(TrashCase{"Mode0Quiet", 0, false, 0x0090},
                                         TrashCase{"Mode0Asking", 0, true, 0x0080},
                                         TrashCase{"Mode1Quiet", 1, false, 0x00D0},
                                         TrashCase{"Mode1Asking", 1, true, 0x00C0},
                                         TrashCase{"Mode2Quiet", 2, false, 0x0010},
                                         TrashCase{"Mode2Asking", 2, true, 0},
                                         TrashCase{"Mode3Asking", 3, true, 0x0040},
                                         TrashCase{"Mode3Quiet", 3, false, 0x0050},
                                         TrashCase{"Mode9Asking", 9, true, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// One pair of shell answers, the return value and the abort field, with the result that each of
// the two methods must make of it.
struct ResultCase {
    const char* name;
    int32_t shellResult;
    int32_t aborted;
    int16_t copy;
    int16_t trash;
};

class ResultOrder : public testing::TestWithParam<ResultCase> {};

TEST_P(ResultOrder, CopyRanksCancelFirstTrashRanksFailureFirst) {
    TempDrive drive;
    RecordingShellFiles shell;
    // Both answers are set before the calls, and the same pair then serves Copy and Trash.
    shell.result = GetParam().shellResult;
    shell.setAborted = GetParam().aborted;
    toollib::KesparCmd k;
    core::Text file = u"C:\\x.txt";
    EXPECT_EQ(k.Copy(Host(), 4, file, u"C:\\D"), GetParam().copy);
    EXPECT_EQ(k.Trash(Host(), 3, true, u"C:\\x.txt"), GetParam().trash);
}

// The order shows just when both signs are present. With 0x4C7 and abort 1, Copy looks at the
// abort first and gives -9, while Trash looks at the return value first and gives -1. The last row
// shows that a negative return value is a failure too, so a test for values above zero would not
// do.
INSTANTIATE_TEST_SUITE_P(Table, ResultOrder,
                         testing::Values(ResultCase{"Done", 0, 0, 1, 1},
                                         ResultCase{"CancelledWithoutFailure", 0, 1, -9, -9},
                                         ResultCase{"CancelledAndFailed", 0x4C7, 1, -9, -1},
                                         ResultCase{"Failed", 2, 0, -1, -1},
                                         ResultCase{"FailedNegative", -1, 0, -1, -1}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
