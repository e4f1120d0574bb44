// The readers as the windows call them: MdlMain::LoadDayEvents fills the event window's labels
// and the registration window's boxes from any day file, and LoadSettings and ReadCheckDays read
// any settings file, on real widgets (Qt's offscreen platform). Both windows always show the
// five stored the store reads; a loaded setting is always one the list and the check box hold.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/mdl_main.h"
#include "forms/frm_event.h"
#include "forms/frm_main.h"
#include "fuzz/store_folder.h"
#include "store/event_store.h"
#include "ui/toolkit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_load_day_events";
    static char* argv[] = {name, nullptr};
    ui::StartToolkit(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::StoreFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    folder.Put("0123.edt", bytes);
    folder.Put("Soravintheque.Ini", bytes);
    MdlMain::LoadDayEvents(u"0123");
    const store::DaySlots stored = store::ReadDaySlots(u"0123");
    for (int16_t i = 0; i < store::kSlots; ++i) {
        if (forms::TheFrmEvent().LblEvent(i).Caption() != stored[static_cast<size_t>(i)] ||
            forms::TheFrmMain().TxtEvent(i).Text() != stored[static_cast<size_t>(i)]) {
            std::abort();
        }
    }
    MdlMain::LoadSettings();
    const int16_t check = forms::TheFrmMain().CmbCheckDay.ListIndex();
    const int16_t start = forms::TheFrmMain().ChkStartUp.Value();
    const int16_t days = store::CheckDaysOf(MdlMain::ReadCheckDays());
    if (check < -1 || check > 5 || start < 0 || start > 2 || days < 0 || days > 5) {
        std::abort();
    }
    return 0;
}
