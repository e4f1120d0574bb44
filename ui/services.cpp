// The seams of the message-box and beep services, and the services that need no toolkit:
// letting waiting events run, ending the process.
#include "ui/services.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/event_pump.h"
#include "platform/service.h"

namespace ui {
namespace {

MessageBoxService* toolkitBoxes = nullptr;
BeepService* toolkitBeep = nullptr;

[[noreturn]] void NoToolkit(const char* what, const Text& text) {
    std::fprintf(stderr, "%s before the toolkit started: %s\n", what, core::ToUtf8(text).c_str());
    std::abort();
}

// The toolkit's own services, as registered by its start.
class ToolkitBoxes final : public MessageBoxService {
public:
    int Show(const Text& prompt, int32_t buttons, const Text& title) override {
        if (toolkitBoxes == nullptr) {
            NoToolkit("message box", prompt);
        }
        return toolkitBoxes->Show(prompt, buttons, title);
    }
};

class ToolkitBeep final : public BeepService {
public:
    void Beep() override {
        if (toolkitBeep == nullptr) {
            NoToolkit("beep", Text());
        }
        toolkitBeep->Beep();
    }
};

std::unique_ptr<MessageBoxService> MakeToolkitBoxes() {
    return std::make_unique<ToolkitBoxes>();
}

std::unique_ptr<BeepService> MakeToolkitBeep() {
    return std::make_unique<ToolkitBeep>();
}

using BoxesSeam = platform::ServiceSeam<MessageBoxService, MakeToolkitBoxes>;
using BeepSeam = platform::ServiceSeam<BeepService, MakeToolkitBeep>;

} // namespace

MessageBoxService& CurrentMessageBoxService() {
    return BoxesSeam::Current();
}
BeepService& CurrentBeepService() {
    return BeepSeam::Current();
}
void SetMessageBoxService(MessageBoxService* service) {
    BoxesSeam::Set(service);
}
void SetBeepService(BeepService* service) {
    BeepSeam::Set(service);
}
MessageBoxService* InstalledMessageBoxService() {
    return BoxesSeam::Installed();
}
BeepService* InstalledBeepService() {
    return BeepSeam::Installed();
}
void SetToolkitServices(MessageBoxService* boxes, BeepService* beep) {
    toolkitBoxes = boxes;
    toolkitBeep = beep;
}

int MsgBox(const Text& prompt, int32_t buttons, const Text& title) {
    return CurrentMessageBoxService().Show(prompt, buttons, title);
}

void Beep() {
    CurrentBeepService().Beep();
}

void DoEvents() {
    platform::PumpEvents();
}

void EndProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace ui
