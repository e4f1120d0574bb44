// The settings readers on any file contents, through the event store that start-up and the
// registration window read from: the look-ahead is 0 to 5, the raw CHECK value is at most one
// character, the values the registration window loads are within its list and check box.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/store_folder.h"
#include "store/event_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::StoreFolder folder;
    folder.Put("Soravintheque.Ini", std::string_view(reinterpret_cast<const char*>(data), size));
    const core::Text raw = store::ReadCheckDays();
    const int16_t days = store::CheckDaysOf(raw);
    if (raw.size() > 1 || days < 0 || days > store::kMaxCheckDays) {
        std::abort();
    }
    const store::Settings s = store::ReadSettings();
    if (!s.fileExists || (s.check && (*s.check < 0 || *s.check > store::kMaxCheckDays)) ||
        (s.start && (*s.start < 0 || *s.start > 2))) {
        std::abort();
    }
    // A raw value other than "0" comes from a CHECK line, which the registration window reads too.
    if (raw != u"0" && !s.check.has_value()) {
        std::abort();
    }
    return 0;
}
