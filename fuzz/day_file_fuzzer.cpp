// The day-file reader on any file contents, through the event store the windows load from:
// always five slots, each a line of the file or the placeholder; never a raised error, since
// the file exists and can be read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/cp932.h"
#include "fuzz/store_folder.h"
#include "store/event_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::StoreFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    folder.Put("0123.edt", bytes);
    if (!store::DayExists(u"0123")) {
        std::abort();
    }
    const store::DaySlots slots = store::ReadDaySlots(u"0123");
    // Every line a slot holds comes from the file: no CR in it, no more characters than bytes.
    size_t units = 0;
    for (const core::Text& s : slots) {
        if (s.find(u'\r') != core::Text::npos) {
            std::abort();
        }
        if (s != store::kPlaceholder) {
            units += s.size();
        }
    }
    if (units > bytes.size()) {
        std::abort();
    }
    // A file whose bytes hold no CR is at most one line: the first slot, the rest placeholders.
    if (bytes.find('\r') == std::string_view::npos) {
        const core::Text whole = core::cp932::Decode(bytes);
        if (!bytes.empty() && slots[0] != whole) {
            std::abort();
        }
        for (size_t i = 1; i < slots.size(); ++i) {
            if (slots[i] != store::kPlaceholder) {
                std::abort();
            }
        }
    }
    return 0;
}
