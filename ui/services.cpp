#include "ui/services.h"

#include "platform/event_pump.h"

namespace ui {
namespace {
MessageBoxService* installedBoxes = nullptr;
MessageBoxService* defaultBoxes = nullptr;
BeepService* installedBeep = nullptr;
BeepService* defaultBeep = nullptr;
} // namespace

void SetMessageBoxService(MessageBoxService* service) {
    installedBoxes = service;
}
void SetBeepService(BeepService* service) {
    installedBeep = service;
}
void SetDefaultMessageBoxService(MessageBoxService* service) {
    defaultBoxes = service;
}
void SetDefaultBeepService(BeepService* service) {
    defaultBeep = service;
}

int MsgBox(const Text& prompt, int32_t buttons, const Text& title) {
    MessageBoxService* s = installedBoxes != nullptr ? installedBoxes : defaultBoxes;
    if (s == nullptr) {
        const int32_t kind = buttons & 7;
        return kind == vbYesNo || kind == vbYesNoCancel ? vbNo : vbOK;
    }
    return s->Show(prompt, buttons, title);
}

void Beep() {
    BeepService* s = installedBeep != nullptr ? installedBeep : defaultBeep;
    if (s != nullptr) {
        s->Beep();
    }
}

void DoEvents() {
    platform::PumpEvents();
}

} // namespace ui
