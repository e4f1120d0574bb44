// Read then save one line, through the event store, on any file contents and any text: the
// file on disk afterwards is what a plain reference of the steps gives. The file's lines are
// split by the classic rule (a CR ends a line, an LF right after it is skipped, a last line
// without an end counts), padded with the placeholder to five, the edited line replaced unless
// its text is unchanged, and all written back with CR LF; a day without any real event left is
// removed, and a day whose bytes would not change is not touched. Nothing else is left in the
// folder. Half the inputs save the line as the store showed it, so lines whose bytes code page
// 932 does not hold are saved unchanged too.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "fuzz/fuzz_text.h"
#include "fuzz/store_folder.h"
#include "store/event_store.h"

namespace {

std::vector<std::string> PlainLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == '\r') {
            lines.push_back(line);
            line.clear();
            ++i;
            if (i < bytes.size() && bytes[i] == '\n') {
                ++i;
            }
        } else {
            line += bytes[i];
            ++i;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

bool PlainReal(const core::Text& text) {
    core::Text t = text;
    while (!t.empty() && (t.front() == u' ' || t.front() == u'\u3000')) {
        t.erase(0, 1);
    }
    while (!t.empty() && (t.back() == u' ' || t.back() == u'\u3000')) {
        t.pop_back();
    }
    return !t.empty() && t != u"未登録";
}

std::string Get(const std::string& path, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::StoreFolder folder;
    FuzzedDataProvider provider(data, size);
    // Half the inputs leave the line as its box showed it (what a line opened and left without
    // typing saves): random texts would hardly ever equal a line read from arbitrary bytes.
    const bool leftAsShown = provider.ConsumeBool();
    const int slot = provider.ConsumeIntegralInRange<int>(0, store::kSlots - 1);
    core::Text text = fuzzing::TextFrom(provider, 40);
    const std::string before = provider.ConsumeRemainingBytesAsString();
    folder.Put("0123.edt", before);
    // The windows read the day before the line is edited.
    const store::DaySlots shown = store::ReadDaySlots(u"0123");
    if (leftAsShown) {
        text = shown[static_cast<size_t>(slot)];
    }
    store::SaveDayLine(u"0123", slot, text);

    std::vector<std::string> lines = PlainLines(before);
    const std::string placeholder = core::cp932::Encode(u"未登録");
    while (lines.size() < 5) {
        lines.push_back(placeholder);
    }
    core::Text lineText;
    for (const char16_t c : text) {
        if (c != u'\r') {
            lineText += c;
        }
    }
    if (core::cp932::Decode(lines[static_cast<size_t>(slot)]) != lineText) {
        lines[static_cast<size_t>(slot)] = core::cp932::Encode(lineText);
    }
    bool anyReal = false;
    std::string after;
    for (const std::string& l : lines) {
        anyReal = anyReal || PlainReal(core::cp932::Decode(l));
        after += l + "\r\n";
    }
    bool exists = false;
    const std::string now = Get(folder.Path("0123.edt"), exists);
    if (!anyReal) {
        if (exists) {
            std::abort();
        }
    } else if (!exists || (now != after && now != before) || (now == before && after != before)) {
        std::abort();
    }
    // No temporary file stays behind.
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Native())) {
        (void)e;
        ++entries;
    }
    if (entries != (exists ? 1U : 0U)) {
        std::abort();
    }
    return 0;
}
