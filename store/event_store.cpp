#include "store/event_store.h"

#include <map>
#include <vector>

#include "core/cp932.h"
#include "core/errors.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "toollib/kespar_cmd.h"

namespace store {

namespace {

toollib::KesparCmd& K() {
    return toollib::Shared();
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\u3000';
}

Text eventDir;

// A file as it was read: its stamp (nothing when it was missing) and the bytes of its lines.
struct StoredLines {
    std::optional<platform::FileStamp> stamp;
    // A missing file is always looked at again; a file only when its stamp alone can tell.
    bool settled = false;
    bool exists = false;
    std::vector<std::string> lines;
};

std::map<Text, std::optional<StoredLines>> days;
std::optional<StoredLines> settings;

// The file's lines, read only when it is new to the store or has changed since it was read.
const StoredLines& Stored(std::optional<StoredLines>& cached, const Text& path) {
    const std::optional<platform::FileStamp> now = platform::StampNow(path);
    if (cached && cached->settled && cached->stamp == now) {
        return *cached;
    }
    StoredLines read;
    platform::StoredFile file;
    try {
        file = platform::ReadStoredFile(path);
    } catch (const core::RuntimeError&) {
        file = platform::StoredFile();
    }
    if (file.exists) {
        read.exists = true;
        read.stamp = file.stamp;
        read.settled = file.settled;
        read.lines = platform::SplitLines(file.bytes);
    }
    cached = std::move(read);
    return *cached;
}

const StoredLines& StoredDay(const Text& key) {
    return Stored(days[key], DayFilePath(key));
}

std::vector<Text> SettingsLines() {
    std::vector<Text> lines;
    const StoredLines& s = Stored(settings, SettingsFilePath());
    for (const std::string& line : s.lines) {
        lines.push_back(core::cp932::Decode(line));
    }
    return lines;
}

} // namespace

Text EventDirFor(const Text& programFolder) {
    return K().AddDirSep(programFolder) + u"Event\\";
}

const Text& EventDir() {
    return eventDir;
}

void SetEventDir(const Text& folder) {
    eventDir = folder;
    days.clear();
    settings.reset();
}

void MakeEventDir() {
    K().DirMake(eventDir);
}

Text DayKey(int month, int day) {
    return K().ItoS(static_cast<int16_t>(month), 2, 0) + K().ItoS(static_cast<int16_t>(day), 2, 0);
}

Text DayKeyOf(const core::Date& date) {
    return DayKey(date.month, date.day);
}

Text DayFilePath(const Text& key) {
    return eventDir + key + u".edt";
}

Text SettingsFilePath() {
    return eventDir + kSettingsFileName;
}

bool DayExists(const Text& key) {
    return StoredDay(key).exists;
}

DaySlots ReadDaySlots(const Text& key) {
    DaySlots daySlots;
    daySlots.fill(kPlaceholder);
    const StoredLines& day = StoredDay(key);
    for (size_t k = 0; k < day.lines.size() && k < daySlots.size(); ++k) {
        daySlots[k] = core::cp932::Decode(day.lines[k]);
    }
    return daySlots;
}

bool IsRealEvent(const Text& slotText) {
    size_t b = 0;
    size_t e = slotText.size();
    while (b < e && IsBlank(slotText[b])) {
        ++b;
    }
    while (e > b && IsBlank(slotText[e - 1])) {
        --e;
    }
    const Text trimmed = slotText.substr(b, e - b);
    return !trimmed.empty() && trimmed != kPlaceholder;
}

void SaveDayLine(const Text& key, int slot, const Text& text) {
    DaySlots daySlots = ReadDaySlots(key);
    daySlots.at(static_cast<size_t>(slot)) = text;
    const Text path = DayFilePath(key);
    bool anyReal = false;
    for (const Text& s : daySlots) {
        anyReal = anyReal || IsRealEvent(s);
    }
    days.erase(key);
    if (anyReal) {
        platform::WriteTextFile(path, std::vector<Text>(daySlots.begin(), daySlots.end()));
    } else if (K().ExistFile(path)) {
        platform::DeleteFile(path);
    }
}

void DeleteDay(const Text& key) {
    days.erase(key);
    K().ExistKill(DayFilePath(key));
}

SettingKind KindOfSettingLine(const Text& line) {
    Text head = line.substr(0, 5);
    for (char16_t& c : head) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    if (head == u"CHECK") {
        return SettingKind::kCheck;
    }
    if (head == u"START") {
        return SettingKind::kStart;
    }
    return SettingKind::kNone;
}

Text RawSettingValue(const Text& line) {
    return line.size() >= 7 ? line.substr(6, 1) : Text();
}

int SettingDigit(const Text& line) {
    const Text v = RawSettingValue(line);
    return (!v.empty() && v[0] >= u'0' && v[0] <= u'9') ? v[0] - u'0' : 0;
}

Text ReadCheckDays() {
    for (const Text& line : SettingsLines()) {
        if (KindOfSettingLine(line) == SettingKind::kCheck) {
            return RawSettingValue(line);
        }
    }
    return u"0";
}

int16_t CheckDaysOf(const Text& rawValue) {
    const int v =
        (!rawValue.empty() && rawValue[0] >= u'0' && rawValue[0] <= u'9') ? rawValue[0] - u'0' : 0;
    return static_cast<int16_t>(v > kMaxCheckDays ? kMaxCheckDays : v);
}

Settings ReadSettings() {
    Settings s;
    const std::vector<Text> lines = SettingsLines();
    s.fileExists = settings->exists;
    for (const Text& line : lines) {
        const int v = SettingDigit(line);
        switch (KindOfSettingLine(line)) {
        case SettingKind::kCheck:
            s.check = v > kMaxCheckDays ? kMaxCheckDays : v;
            break;
        case SettingKind::kStart:
            s.start = v > 2 ? 0 : v;
            break;
        case SettingKind::kNone:
            break;
        }
    }
    return s;
}

void WriteSettings(const Text& checkText, int startValue) {
    settings.reset();
    platform::WriteTextFile(SettingsFilePath(),
                            {u"CHECK:" + checkText, u"START:" + core::NumberText(startValue)});
}

std::optional<int16_t> ScanLookAhead(int16_t checkDays) {
    const core::Date today = platform::CurrentClock().Today();
    for (int16_t n = checkDays; n >= 0; --n) {
        if (DayExists(DayKeyOf(core::AddDays(today, n)))) {
            return n;
        }
    }
    return std::nullopt;
}

} // namespace store
