// The message-box, beep and desktop services before the toolkit and their seams, and the
// services that need no toolkit: letting waiting events run, ending the process.
#include "ui/services.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/event_pump.h"
#include "platform/service.h"

namespace ui {
namespace {

// Writes the text as UTF-8 to standard error and aborts, so a call made too early ends the process
// on the spot. Being noreturn, it lets Show below end without a return value.
[[noreturn]] void NoToolkit(const char* what, const Text& text) {
    std::fprintf(stderr, "%s before the toolkit started: %s\n", what, core::ToUtf8(text).c_str());
    std::abort();
}

class NoToolkitBoxes final : public MessageBoxService {
public:
    int Show(const Text& prompt, int32_t, const Text&) override {
        NoToolkit("message box", prompt);
    }
};

class NoToolkitBeep final : public BeepService {
public:
    void Beep() override { NoToolkit("beep", Text()); }
};

// What a program without a display would see: the screen Qt assumes when it has none.
class NoToolkitDesktop final : public DesktopService {
public:
    float TwipsPerPixel(bool) override { return 15.0f; }
    // With the 15 twips per pixel above, Screen::Width gives 1024 * 15 = 15360 twips and
    // Screen::Height 768 * 15 = 11520.
    int ScreenPixels(bool horizontal) override { return horizontal ? 1024 : 768; }
    void SendTab() override {}
    Text ClipboardText() override { return Text(); }
};

using BoxesSeam = platform::ServiceSeam<MessageBoxService, MakeNoToolkitMessageBoxes>;
using BeepSeam = platform::ServiceSeam<BeepService, MakeNoToolkitBeep>;
using DesktopSeam = platform::ServiceSeam<DesktopService, MakeNoToolkitDesktop>;

} // namespace

// The three factories stand outside the unnamed namespace because the seams above name them as
// template arguments, which needs a declaration ahead of this definition.
std::unique_ptr<MessageBoxService> MakeNoToolkitMessageBoxes() {
    return std::make_unique<NoToolkitBoxes>();
}
std::unique_ptr<BeepService> MakeNoToolkitBeep() {
    return std::make_unique<NoToolkitBeep>();
}
std::unique_ptr<DesktopService> MakeNoToolkitDesktop() {
    return std::make_unique<NoToolkitDesktop>();
}

MessageBoxService& CurrentMessageBoxService() {
    return BoxesSeam::Current();
}
BeepService& CurrentBeepService() {
    return BeepSeam::Current();
}
// Takes a bare pointer; the display-loss handler in toolkit_qt.cpp passes a function-local static,
// which lasts as long as the process needs it.
void SetMessageBoxService(MessageBoxService* service) {
    BoxesSeam::Set(service);
}
void SetBeepService(BeepService* service) {
    BeepSeam::Set(service);
}
DesktopService& CurrentDesktopService() {
    return DesktopSeam::Current();
}
void SetDesktopService(DesktopService* service) {
    DesktopSeam::Set(service);
}

// The service is looked up at each call, so a replacement answers from the next box on.
// NoDisplayBoxes reads buttons as kind in the low three bits and default button in bits 8 and 9:
// 260 is kind 4, second button, answered vbNo.
int MsgBox(const Text& prompt, int32_t buttons, const Text& title) {
    return CurrentMessageBoxService().Show(prompt, buttons, title);
}

void Beep() {
    CurrentBeepService().Beep();
}

void SendTab() {
    CurrentDesktopService().SendTab();
}

float Screen::TwipsPerPixelX() {
    return CurrentDesktopService().TwipsPerPixel(true);
}
float Screen::TwipsPerPixelY() {
    return CurrentDesktopService().TwipsPerPixel(false);
}
float Screen::Width() {
    return static_cast<float>(CurrentDesktopService().ScreenPixels(true)) *
           Screen::TwipsPerPixelX();
}
float Screen::Height() {
    return static_cast<float>(CurrentDesktopService().ScreenPixels(false)) *
           Screen::TwipsPerPixelY();
}

Text ClipboardText() {
    return CurrentDesktopService().ClipboardText();
}

// Handlers may run before this returns, so callers should recheck state they read earlier.
void DoEvents() {
    platform::PumpEvents();
}

void EndProcess(int exitCode) {
    // _Exit runs no atexit handlers or static destructors and need not flush stdio, so buffered
    // output is written out first.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace ui
