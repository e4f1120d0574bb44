#include "store/event_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/cp932.h"
#include "core/errors.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_drive.h"

namespace {

using core::Text;
using store::DaySlots;
using testing_support::FakeClock;
using testing_support::TempDrive;

std::string Sjis(const Text& t) {
    return core::cp932::Encode(t);
}

// A program folder at C:\Cal with its Event folder, as Main sets it up.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        store::SetEventDir(store::EventDirFor(u"C:\\Cal"));
        c.Put("Cal\\Event\\.keep", "");
    }
    void Day(const std::string& key, const std::string& bytes) {
        c.Put("Cal\\Event\\" + key + ".edt", bytes);
    }
    void Ini(const std::string& bytes) { c.Put("Cal\\Event\\Soravintheque.Ini", bytes); }

    TempDrive c;
    FakeClock clock{{2000, 1, 23}};
};

TEST_F(Store, EventDirEndsInBackslash) {
    EXPECT_EQ(store::EventDir(), u"C:\\Cal\\Event\\");
    EXPECT_EQ(store::EventDirFor(u"D:\\"), u"D:\\Event\\");
    EXPECT_EQ(store::DayFilePath(u"0105"), u"C:\\Cal\\Event\\0105.edt");
    EXPECT_EQ(store::SettingsFilePath(), u"C:\\Cal\\Event\\Soravintheque.Ini");
}

TEST_F(Store, DayKeys) {
    EXPECT_EQ(store::DayKeyOf({2000, 1, 5}), u"0105");
    EXPECT_EQ(store::DayKeyOf({1999, 12, 31}), u"1231");
    EXPECT_EQ(store::DayKeyOf({2004, 2, 29}), u"0229");
}

TEST_F(Store, ReadDaySlots) {
    const Text p = store::kPlaceholder;
    struct Row {
        const char* name;
        std::string bytes;
        DaySlots want;
    } rows[] = {
        {"three lines", Sjis(u"誕生日\r\nＢ\r\nc\r\n"), {u"誕生日", u"Ｂ", u"c", p, p}},
        {"eight lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n", {u"1", u"2", u"3", u"4", u"5"}},
        {"placeholder and empty", Sjis(u"未登録\r\n\r\nx\r\n"), {p, u"", u"x", p, p}},
        {"no line end", "abc", {u"abc", p, p, p, p}},
        {"lone LF stays in the line", "a\nb\r\nc", {u"a\nb", u"c", p, p, p}},
        {"empty file", "", {p, p, p, p, p}},
        {"invalid bytes", "\x81\r\n\xff\xfe\r\n", {u"・", u"・・", p, p, p}},
        {"half-width katakana", Sjis(u"ｲﾍﾞﾝﾄ\r\n"), {u"ｲﾍﾞﾝﾄ", p, p, p, p}},
    };
    for (const Row& r : rows) {
        Day("0123", r.bytes);
        EXPECT_EQ(store::ReadDaySlots(u"0123"), r.want) << r.name;
    }
}

TEST_F(Store, LongLineIsReadWhole) {
    Day("0123", std::string(1 << 20, 'a') + "\r\nb\r\n");
    const DaySlots s = store::ReadDaySlots(u"0123");
    EXPECT_EQ(s[0].size(), 1u << 20);
    EXPECT_EQ(s[1], u"b");
}

TEST_F(Store, MissingDayShowsPlaceholders) {
    for (const Text& s : store::ReadDaySlots(u"0704")) {
        EXPECT_EQ(s, store::kPlaceholder);
    }
}

TEST_F(Store, RealEvents) {
    struct Row {
        Text text;
        bool real;
    } rows[] = {{u"", false},       {u"   ", false},       {u"\u3000 \u3000", false},
                {u"未登録", false}, {u" 未登録　", false}, {u"未登録x", true},
                {u" a ", true},     {u"ｱ", true}};
    for (const Row& r : rows) {
        EXPECT_EQ(store::IsRealEvent(r.text), r.real) << core::ToUtf8(r.text);
    }
}

TEST_F(Store, SavingALineOfANewDayWritesFiveLines) {
    store::SaveDayLine(u"0123", 2, u" 誕生日 ");
    EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"),
              Sjis(u"未登録\r\n未登録\r\n 誕生日 \r\n未登録\r\n未登録\r\n"));
    store::SaveDayLine(u"0123", 4, u"ｶﾞ");
    store::SaveDayLine(u"0123", 1, u"");
    EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"), Sjis(u"未登録\r\n\r\n 誕生日 \r\n未登録\r\nｶﾞ\r\n"));
}

TEST_F(Store, SavingTheLastEventAwayRemovesTheDay) {
    Day("0123", Sjis(u"未登録\r\n\r\nold\r\n　\r\n未登録\r\n"));
    store::SaveDayLine(u"0123", 2, u"  ");
    EXPECT_FALSE(c.Exists("Cal\\Event\\0123.edt"));
    // No file and nothing to save: still nothing.
    store::SaveDayLine(u"0123", 0, u"");
    EXPECT_FALSE(c.Exists("Cal\\Event\\0123.edt"));
}

TEST_F(Store, SaveDayInReadOnlyFolderRaisesAndKeepsTheFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root ignores folder permissions";
    }
    Day("0123", "old\r\n");
    chmod(c.NativeOf("Cal\\Event").c_str(), 0555);
    try {
        store::SaveDayLine(u"0123", 0, u"new");
        ADD_FAILURE() << "no error raised";
    } catch (const core::RuntimeError& e) {
        EXPECT_NE(e.Number(), 0);
    }
    EXPECT_EQ(c.Get("Cal\\Event\\0123.edt"), "old\r\n");
    chmod(c.NativeOf("Cal\\Event").c_str(), 0755);
}

TEST_F(Store, SaveDayWhereTheFolderIsAFileRaises) {
    c.Put("Bad\\Event", "not a folder");
    store::SetEventDir(u"C:\\Bad\\Event\\");
    EXPECT_THROW(store::SaveDayLine(u"0123", 0, u"x"), core::RuntimeError);
    EXPECT_THROW(store::WriteSettings(u"1", 0), core::RuntimeError);
    EXPECT_EQ(c.Get("Bad\\Event"), "not a folder");
}

TEST_F(Store, SettingLines) {
    struct Row {
        Text line;
        store::SettingKind kind;
        int digit;
    } rows[] = {
        {u"CHECK:3", store::SettingKind::kCheck, 3},  {u"check:2", store::SettingKind::kCheck, 2},
        {u"CHECK=2", store::SettingKind::kCheck, 2},  {u"CHECK:", store::SettingKind::kCheck, 0},
        {u"CHECK:35", store::SettingKind::kCheck, 3}, {u"CHECK: 4", store::SettingKind::kCheck, 0},
        {u"CHECK:x", store::SettingKind::kCheck, 0},  {u"START:1", store::SettingKind::kStart, 1},
        {u"sTaRt:2", store::SettingKind::kStart, 2},  {u"CHEC", store::SettingKind::kNone, 0},
        {u"XCHECK:1", store::SettingKind::kNone, 0},  {u"", store::SettingKind::kNone, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(store::KindOfSettingLine(r.line), r.kind) << core::ToUtf8(r.line);
        EXPECT_EQ(store::SettingDigit(r.line), r.digit) << core::ToUtf8(r.line);
    }
}

TEST_F(Store, ReadCheckDays) {
    struct Row {
        const char* name;
        std::string ini;
        Text raw;
        int16_t days;
    } rows[] = {
        {"typical", "CHECK:3\r\nSTART:1\r\n", u"3", 3},
        {"lower case", "check:2\r\n", u"2", 2},
        {"equals sign", "CHECK=2\r\n", u"2", 2},
        {"value alone", "CHECK:\r\n", u"", 0},
        {"two digits", "CHECK:35\r\n", u"3", 3},
        {"blank after colon", "CHECK: 4\r\n", u" ", 0},
        {"no check line", "START:1\r\n", u"0", 0},
        {"first of two", "CHECK:1\r\nCHECK:4\r\n", u"1", 1},
        {"six counts as five", "CHECK:6\r\n", u"6", 5},
        {"nine counts as five", "CHECK:9\r\n", u"9", 5},
        {"binary garbage", std::string("\x00\xff\x81\r\n\x01\x02", 7), u"0", 0},
    };
    for (const Row& r : rows) {
        Ini(r.ini);
        const Text raw = store::ReadCheckDays();
        EXPECT_EQ(raw, r.raw) << r.name;
        EXPECT_EQ(store::CheckDaysOf(raw), r.days) << r.name;
    }
}

TEST_F(Store, NoSettingsFile) {
    EXPECT_EQ(store::ReadCheckDays(), u"0");
    const store::Settings s = store::ReadSettings();
    EXPECT_FALSE(s.fileExists);
    EXPECT_FALSE(s.check.has_value());
    EXPECT_FALSE(s.start.has_value());
}

TEST_F(Store, ReadSettingsTakesTheLastLineOfEachKind) {
    struct Row {
        const char* name;
        std::string ini;
        std::optional<int> check, start;
    } rows[] = {
        {"typical", "CHECK:3\r\nSTART:1\r\n", 3, 1},
        {"order does not matter", "START:2\r\nCHECK:4\r\n", 4, 2},
        {"last wins", "CHECK:1\r\nCHECK:4\r\nSTART:1\r\nSTART:0\r\n", 4, 0},
        {"no check line", "START:1\r\n", std::nullopt, 1},
        {"empty value", "CHECK:\r\nSTART:\r\n", 0, 0},
        {"out of range", "CHECK:7\r\nSTART:3\r\n", 5, 0},
        {"start nine", "START:9", std::nullopt, 0},
        {"garbage", "\xff\xff\xff", std::nullopt, std::nullopt},
    };
    for (const Row& r : rows) {
        Ini(r.ini);
        const store::Settings s = store::ReadSettings();
        EXPECT_TRUE(s.fileExists) << r.name;
        EXPECT_EQ(s.check, r.check) << r.name;
        EXPECT_EQ(s.start, r.start) << r.name;
    }
}

TEST_F(Store, WriteSettingsRoundTrips) {
    store::WriteSettings(u"2", 1);
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:2\r\nSTART:1\r\n");
    EXPECT_EQ(store::CheckDaysOf(store::ReadCheckDays()), 2);
    store::WriteSettings(u"", 2);
    EXPECT_EQ(c.Get("Cal\\Event\\Soravintheque.Ini"), "CHECK:\r\nSTART:2\r\n");
    EXPECT_EQ(store::CheckDaysOf(store::ReadCheckDays()), 0);
}

TEST_F(Store, ScanFindsTheFarthestDay) {
    Day("0124", "a\r\n");
    Day("0126", "b\r\n");
    EXPECT_EQ(store::ScanLookAhead(5), std::optional<int16_t>(3));
    EXPECT_EQ(store::ScanLookAhead(2), std::optional<int16_t>(1));
    EXPECT_EQ(store::ScanLookAhead(0), std::nullopt);
    Day("0123", "t\r\n");
    EXPECT_EQ(store::ScanLookAhead(0), std::optional<int16_t>(0));
}

TEST_F(Store, ScanCrossesTheYearEnd) {
    clock.SetToday({1999, 12, 30});
    EXPECT_EQ(store::ScanLookAhead(5), std::nullopt);
    Day("0104", "x\r\n");
    EXPECT_EQ(store::ScanLookAhead(5), std::optional<int16_t>(5));
    EXPECT_EQ(store::ScanLookAhead(4), std::nullopt);
    Day("1231", "y\r\n");
    EXPECT_EQ(store::ScanLookAhead(4), std::optional<int16_t>(1));
}

TEST_F(Store, LeapDayOnlyInLeapYears) {
    Day("0229", "leap\r\n");
    clock.SetToday({2001, 2, 27});
    EXPECT_EQ(store::ScanLookAhead(5), std::nullopt); // 0227, 0228, 0301 ...
    clock.SetToday({2004, 2, 27});
    EXPECT_EQ(store::ScanLookAhead(5), std::optional<int16_t>(2));
}

} // namespace
