#include "store/event_store.h"

#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "toollib/kespar_cmd.h"

namespace store {

Text EventDir;

namespace {

toollib::KesparCmd& K() {
    return toollib::Shared();
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\u3000';
}

} // namespace

Text EventDirFor(const Text& programFolder) {
    return K().AddDirSep(programFolder) + u"Event\\";
}

Text DayKeyOf(const core::Date& date) {
    const Text d = K().ChangeDate(8, core::DateText(date), u"");
    return d.size() >= 4 ? d.substr(d.size() - 4) : d;
}

Text DayFilePath(const Text& key) {
    return EventDir + key + u".edt";
}

Text SettingsFilePath() {
    return EventDir + kSettingsFileName;
}

bool DayFileExists(const Text& key) {
    return K().ExistFile(DayFilePath(key));
}

DaySlots ReadDaySlots(const Text& key) {
    DaySlots daySlots;
    daySlots.fill(kPlaceholder);
    const Text path = DayFilePath(key);
    if (!K().ExistFile(path)) {
        return daySlots;
    }
    int k = 0;
    // Lines after the fifth do not matter, so reading stops there.
    platform::ReadLines(path, [&](const Text& line) {
        daySlots[static_cast<size_t>(k)] = line;
        return ++k < kSlots;
    });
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

void SaveDay(const Text& key, const DaySlots& daySlots) {
    const Text path = DayFilePath(key);
    bool anyReal = false;
    for (const Text& s : daySlots) {
        anyReal = anyReal || IsRealEvent(s);
    }
    if (anyReal) {
        platform::WriteTextFile(path, std::vector<Text>(daySlots.begin(), daySlots.end()));
    } else if (K().ExistFile(path)) {
        platform::DeleteFile(path);
    }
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
    Text result = u"0";
    const Text path = SettingsFilePath();
    if (K().ExistFile(path)) {
        platform::ReadLines(path, [&](const Text& line) {
            if (KindOfSettingLine(line) != SettingKind::kCheck) {
                return true;
            }
            result = RawSettingValue(line);
            return false;
        });
    }
    return result;
}

int16_t CheckDaysOf(const Text& rawValue) {
    const int v =
        (!rawValue.empty() && rawValue[0] >= u'0' && rawValue[0] <= u'9') ? rawValue[0] - u'0' : 0;
    return static_cast<int16_t>(v > kMaxCheckDays ? kMaxCheckDays : v);
}

Settings ReadSettings() {
    Settings s;
    const Text path = SettingsFilePath();
    if (!K().ExistFile(path)) {
        return s;
    }
    s.fileExists = true;
    platform::ReadLines(path, [&](const Text& line) {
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
        return true;
    });
    return s;
}

void WriteSettings(const Text& checkText, int startValue) {
    platform::WriteTextFile(SettingsFilePath(),
                            {u"CHECK:" + checkText, u"START:" + core::NumberText(startValue)});
}

std::optional<int16_t> ScanLookAhead(int16_t checkDays) {
    const core::Date today = platform::CurrentClock().Today();
    for (int16_t n = checkDays; n >= 0; --n) {
        if (DayFileExists(DayKeyOf(core::AddDays(today, n)))) {
            return n;
        }
    }
    return std::nullopt;
}

} // namespace store
