// The event store, the one owner of the Event folder's files: the day files (MMDD.edt, five
// event lines) and the settings file (CHECK and START lines). It knows a day's key, whether
// its file exists, reads it (each line's bytes kept beside its text), saves one edited line,
// deletes a day, and reads and writes the settings. Files are code page 932 with CR LF line
// ends, read by the classic line rule and written whole and atomically. Each file is read
// once and again only when it has changed on disk since.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/civil_date.h"
#include "core/text.h"

namespace store {

using core::Text;

inline constexpr char16_t kPlaceholder[] = u"未登録";
inline constexpr char16_t kSettingsFileName[] = u"Soravintheque.Ini";
inline constexpr int kSlots = 5;
inline constexpr int kMaxCheckDays = 5;

using DaySlots = std::array<Text, kSlots>;

// The Event folder beside a program: the program's folder (with a trailing backslash)
// followed by "Event\". ChooseEventDir (store/event_dir.h) decides whether it is the one used.
Text EventDirFor(const Text& programFolder);

// The event folder in use, ending in a backslash; set once at start. Setting it forgets
// every file read so far.
const Text& EventDir();
void SetEventDir(const Text& folder);

// Creates every missing level of the event folder.
void MakeEventDir();

// The day key: month then day, two digits each, 0105 for 5 January (00 for a part not chosen).
Text DayKey(int month, int day);
Text DayKeyOf(const core::Date& date);
Text DayFilePath(const Text& key);
Text SettingsFilePath();

// True when the day has a file.
bool DayExists(const Text& key);

// The five slots of a day: the placeholder where the file is missing or has fewer lines, each
// line unchanged otherwise; lines after the fifth are ignored.
DaySlots ReadDaySlots(const Text& key);

// True when a slot holds a real event: trimmed of half-width and full-width blanks it is
// neither empty nor the placeholder.
bool IsRealEvent(const Text& slotText);

// Saves one slot of a day (0 to 4) as `text` (without any CR, which would end the line), the
// day's other lines byte for byte as they are on disk now, lines after the fifth included; a
// line whose text is unchanged keeps its bytes. The file is read again first, so a line
// another writer saved since stays. The day is saved when any line then holds a real event;
// otherwise its file is removed, so no file without an event is left behind. True when the
// day on disk differs from the day last read in more than this line (another writer's change:
// show it again). Raises the classic file errors, naming the file.
bool SaveDayLine(const Text& key, int slot, const Text& text);

// Deletes the day's file when there is one, as the library's ExistKill does.
void DeleteDay(const Text& key);

// A settings line: which key it carries and its one-digit value (0 when the seventh character
// is missing or not a digit).
enum class SettingKind { None, Check, Start };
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
