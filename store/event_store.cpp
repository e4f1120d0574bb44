#include "store/event_store.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "core/cp932.h"
#include "core/errors.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "toollib/kespar_cmd.h"

namespace store {

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\u3000';
}

Text eventDir;

// The name the store's temporary files carry ("." + file name + "." + this + six characters):
// no user's file is named so, and only these are ever cleaned up.
constexpr std::string_view kTemporaryMark = "sora-save-";
// A temporary file older than this is a killed save's; a younger one may be a save under way
// in another instance.
constexpr int kStaleTemporarySeconds = 60;

// A file as it was read: its stamp (nothing when it was missing) and the bytes of its lines.
struct StoredLines {
    std::optional<platform::FileStamp> stamp;
    // A missing file is always looked at again; a file only when its stamp alone can tell.
    bool settled = false;
    bool exists = false;
    bool cut = false;
    std::string bytes;
    std::vector<std::string> lines;
};

std::map<Text, std::optional<StoredLines>> days;
std::optional<StoredLines> settings;

// Reads the file now. A file that exists but cannot be read raises, naming it.
StoredLines ReadNow(const Text& path) {
    StoredLines read;
    platform::StoredFile file = platform::ReadStoredFile(path);
    if (file.exists) {
        read.exists = true;
        read.stamp = file.stamp;
        read.settled = file.settled;
        read.cut = file.cut;
        read.lines = platform::SplitLines(file.bytes);
        read.bytes = std::move(file.bytes);
    }
    return read;
}

// The file's lines, read only when it is new to the store or has changed since it was read.
const StoredLines& Stored(std::optional<StoredLines>& cached, const Text& path) {
    if (cached && cached->settled && cached->stamp == platform::StampNow(path)) {
        return *cached;
    }
    cached.reset();
    cached = ReadNow(path);
    return *cached;
}

const StoredLines& StoredDay(const Text& key) {
    return Stored(days[key], DayFilePath(key));
}

std::vector<Text> SettingsLines() {
    std::vector<Text> lines;
    const Text path = SettingsFilePath();
    const StoredLines& s = Stored(settings, path);
    for (const std::string& line : s.lines) {
        lines.push_back(core::cp932::Decode(line));
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

void RemoveStaleTemporaries() {
    platform::RemoveStaleTemporaries(eventDir, kTemporaryMark, kStaleTemporarySeconds);
}

// Makes every missing level of a folder, as DirMake does but without letting waiting window
// events run: a save runs inside a handler, and nothing may cut into it.
void MakeFoldersQuietly(const Text& folder) {
    for (size_t i = 1; i < folder.size(); ++i) {
        if (folder[i] != u'\\' || folder[i - 1] == u':' || folder[i - 1] == u'\\') {
            continue;
        }
        try {
            platform::CreateFolder(core::TextView(folder).substr(0, i));
        } catch (const std::exception&) {
            // The write that follows tells why the folder is not there.
        }
    }
}

// Writes a stored file: `change` makes the new lines from the lines on disk now (read again
// here, so a change made since by another writer is kept) and returns false when there is
// nothing to write. The file is replaced only if it is still what was read; otherwise it is
// read and changed again. The event folder is made again first if it has gone.
StoredLines WriteStored(const Text& path,
                        const std::function<bool(std::vector<std::string>&)>& change) {
    RemoveStaleTemporaries();
    for (int attempt = 0; attempt < 5; ++attempt) {
        StoredLines now = ReadNow(path);
        if (now.cut) {
            // Saving would drop what lies past the part that was read.
            throw core::RuntimeError(core::kPathFileAccess, path);
        }
        std::vector<std::string> lines = now.lines;
        if (!change(lines)) {
            return now;
        }
        const std::string bytes = JoinLines(lines);
        if (now.exists && bytes == now.bytes) {
            return now;
        }
        if (!platform::IsFolder(eventDir)) {
            MakeFoldersQuietly(eventDir);
        }
        if (platform::ReplaceFile(path, bytes, kTemporaryMark,
                                  std::optional<std::optional<platform::FileStamp>>(now.stamp))) {
            StoredLines written;
            written.exists = true;
            written.stamp = platform::StampNow(path);
            written.bytes = bytes;
            written.lines = std::move(lines);
            return written;
        }
    }
    // Another writer kept changing the file under every attempt.
    throw core::RuntimeError(core::kPathFileAccess, path);
}

} // namespace

Text EventDirFor(const Text& programFolder) {
    return toollib::Shared().AddDirSep(programFolder) + u"Event\\";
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
    toollib::Shared().DirMake(eventDir);
    RemoveStaleTemporaries();
}

Text DayKey(int month, int day) {
    return toollib::Shared().ItoS(static_cast<int16_t>(month), 2, 0) +
           toollib::Shared().ItoS(static_cast<int16_t>(day), 2, 0);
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

bool SaveDayLine(const Text& key, int slot, const Text& text) {
    const Text path = DayFilePath(key);
    std::optional<StoredLines>& cached = days[key];
    // What the windows show: the day as it was last read.
    const bool wasRead = cached.has_value();
    const std::string shownBytes = wasRead ? cached->bytes : std::string();
    const bool shownExists = wasRead && cached->exists;
    const std::string placeholder = core::cp932::Encode(kPlaceholder);
    bool removed = false;
    StoredLines now = WriteStored(path, [&](std::vector<std::string>& lines) {
        while (lines.size() < kSlots) {
            lines.push_back(placeholder);
        }
        std::string& line = lines.at(static_cast<size_t>(slot));
        // A CR would end the line early and move every later line: a line holds none.
        Text lineText = text;
        std::erase(lineText, u'\r');
        // A line left as its box showed it keeps its bytes, also those that code page 932
        // lacks and that the box shows as "・".
        if (core::cp932::Decode(line) != lineText) {
            line = core::cp932::Encode(lineText);
        }
        bool anyReal = false;
        for (const std::string& l : lines) {
            anyReal = anyReal || IsRealEvent(core::cp932::Decode(l));
        }
        if (!anyReal) {
            // No line holds an event, those after the fifth included: the day goes.
            removed = true;
            return false;
        }
        return true;
    });
    if (removed && now.exists) {
        platform::DeleteFile(path);
        now = StoredLines();
    }
    // Another writer's change: the day as it stands now is more than the shown day with this
    // one line changed.
    bool changedElsewhere = false;
    if (wasRead) {
        std::vector<std::string> shownLines =
            shownExists ? platform::SplitLines(shownBytes) : std::vector<std::string>();
        std::vector<std::string> nowLines = now.lines;
        shownLines.resize(std::max(shownLines.size(), size_t{kSlots}), placeholder);
        nowLines.resize(std::max(nowLines.size(), size_t{kSlots}), placeholder);
        shownLines.at(static_cast<size_t>(slot)).clear();
        nowLines.at(static_cast<size_t>(slot)).clear();
        changedElsewhere = shownLines != nowLines;
    }
    cached = std::move(now);
    return changedElsewhere;
}

void DeleteDay(const Text& key) {
    days.erase(key);
    toollib::Shared().ExistKill(DayFilePath(key));
}

SettingKind KindOfSettingLine(const Text& line) {
    Text head = line.substr(0, 5);
    for (char16_t& c : head) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    if (head == u"CHECK") {
        return SettingKind::Check;
    }
    if (head == u"START") {
        return SettingKind::Start;
    }
    return SettingKind::None;
}

namespace {
// The value of a setting's one digit, 0 for anything else.
int DigitOf(const Text& value) {
    return (!value.empty() && value[0] >= u'0' && value[0] <= u'9') ? value[0] - u'0' : 0;
}
} // namespace

Text RawSettingValue(const Text& line) {
    return line.size() >= 7 ? line.substr(6, 1) : Text();
}

int SettingDigit(const Text& line) {
    return DigitOf(RawSettingValue(line));
}

Text ReadCheckDays() {
    for (const Text& line : SettingsLines()) {
        if (KindOfSettingLine(line) == SettingKind::Check) {
            return RawSettingValue(line);
        }
    }
    return u"0";
}

int16_t CheckDaysOf(const Text& rawValue) {
    const int v = DigitOf(rawValue);
    return static_cast<int16_t>(v > kMaxCheckDays ? kMaxCheckDays : v);
}

Settings ReadSettings() {
    Settings s;
    const std::vector<Text> lines = SettingsLines();
    s.fileExists = settings->exists;
    for (const Text& line : lines) {
        const int v = SettingDigit(line);
        switch (KindOfSettingLine(line)) {
        case SettingKind::Check:
            s.check = v > kMaxCheckDays ? kMaxCheckDays : v;
            break;
        case SettingKind::Start:
            s.start = v > 2 ? 0 : v;
            break;
        case SettingKind::None:
            break;
        }
    }
    return s;
}

void WriteSettings(const Text& checkText, int startValue) {
    settings = WriteStored(SettingsFilePath(), [&](std::vector<std::string>& lines) {
        lines = {core::cp932::Encode(u"CHECK:" + checkText),
                 core::cp932::Encode(u"START:" + core::NumberText(startValue))};
        return true;
    });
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
