// The event store: the Event folder beside the program, one day file per registered day
// (MMDD.edt, five event lines) and the settings file (CHECK and START lines). Files are code
// page 932 with CR LF line ends, read by the classic line rule and written whole and atomically.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/civil_date.h"
#include "core/text.h"

namespace store {

using core::Text;

// The event folder, the program's folder followed by "Event\"; set once by Main.
extern Text EventDir;

inline constexpr char16_t kPlaceholder[] = u"未登録";
inline constexpr char16_t kSettingsFileName[] = u"Soravintheque.Ini";
inline constexpr int kSlots = 5;
inline constexpr int kMaxCheckDays = 5;

using DaySlots = std::array<Text, kSlots>;

// The program's folder (with a trailing backslash) followed by "Event\".
Text EventDirFor(const Text& programFolder);

// The day key of a date: the last four digits of its yyyymmdd text, 0105 for 5 January.
Text DayKeyOf(const core::Date& date);
Text DayFilePath(const Text& key);
Text SettingsFilePath();

// True when a day file exists for the key.
bool DayFileExists(const Text& key);

// The five slots of a day: the placeholder where the file is missing or has fewer lines, each
// line unchanged otherwise; lines after the fifth are ignored.
DaySlots ReadDaySlots(const Text& key);

// True when a slot holds a real event: trimmed of half-width and full-width blanks it is
// neither empty nor the placeholder.
bool IsRealEvent(const Text& slotText);

// Saves a day as five lines when any slot holds a real event; otherwise removes the day's file
// if there is one, so no file without an event is left behind.
void SaveDay(const Text& key, const DaySlots& slots);

// A settings line: which key it carries and its one-digit value (0 when the seventh character
// is missing or not a digit).
enum class SettingKind { kNone, kCheck, kStart };
SettingKind KindOfSettingLine(const Text& line);
Text RawSettingValue(const Text& line);
int SettingDigit(const Text& line);

// The raw CHECK value of the first CHECK line (one character, possibly empty), "0" when there is
// no file or no such line.
Text ReadCheckDays();

// The days to look ahead for a raw CHECK value: its digit, 6 to 9 counting as 5.
int16_t CheckDaysOf(const Text& rawValue);

// What the registration window loads: the last CHECK and START values of the file (each
// missing when the file has no such line); values outside the list and the check box are
// brought into range (CHECK 6 to 9 as 5, START 3 to 9 as 0).
struct Settings {
    bool fileExists = false;
    std::optional<int> check;
    std::optional<int> start;
};
Settings ReadSettings();

// Writes the two settings lines, "CHECK:" + checkText and "START:" + startValue.
void WriteSettings(const Text& checkText, int startValue);

// The start-up scan: from today + checkDays back to today, the first offset whose day file
// exists, or nothing.
std::optional<int16_t> ScanLookAhead(int16_t checkDays);

} // namespace store
