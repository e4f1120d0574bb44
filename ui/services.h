// Global services of the window toolkit that library routines and windows call directly:
// message boxes, the beep, the desktop (the screen's metrics, one Tab stroke, the clipboard's
// text), letting waiting events run and ending the process. The first three sit behind seams
// of the one service shape, which the toolkit's start fills and tests may answer.
#pragma once

#include <cstdint>
#include <memory>

#include "core/text.h"

namespace ui {

using core::Text;

// Message box buttons, icons and default button (added together), and its answers.
inline constexpr int32_t vbOKOnly = 0;
inline constexpr int32_t vbOKCancel = 1;
inline constexpr int32_t vbAbortRetryIgnore = 2;
inline constexpr int32_t vbYesNoCancel = 3;
inline constexpr int32_t vbYesNo = 4;
inline constexpr int32_t vbRetryCancel = 5;
inline constexpr int32_t vbCritical = 16;
inline constexpr int32_t vbQuestion = 32;
inline constexpr int32_t vbExclamation = 48;
inline constexpr int32_t vbInformation = 64;
inline constexpr int32_t vbDefaultButton1 = 0;
inline constexpr int32_t vbDefaultButton2 = 256;
inline constexpr int32_t vbDefaultButton3 = 512;
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

class MessageBoxService {
public:
    MessageBoxService() = default;
    MessageBoxService(const MessageBoxService&) = delete;
    MessageBoxService& operator=(const MessageBoxService&) = delete;
    virtual ~MessageBoxService() = default;
    // Shows a modal box and returns the answer (vbOK, vbYes, vbNo ...).
    virtual int Show(const Text& prompt, int32_t buttons, const Text& title) = 0;
};

class BeepService {
public:
    BeepService() = default;
    BeepService(const BeepService&) = delete;
    BeepService& operator=(const BeepService&) = delete;
    virtual ~BeepService() = default;
    // Sounds the system beep.
    virtual void Beep() = 0;
};

// Before the toolkit has started there is no toolkit to show a box: a box or beep then is
// reported on the standard error and the process aborts, so no caller ever gets an answer
// nobody gave. The toolkit's start installs its own.
std::unique_ptr<MessageBoxService> MakeNoToolkitMessageBoxes();
std::unique_ptr<BeepService> MakeNoToolkitBeep();
// The services MsgBox and Beep use: the installed one (not owned), else the toolkit-less one;
// nullptr restores that.
MessageBoxService& CurrentMessageBoxService();
BeepService& CurrentBeepService();
void SetMessageBoxService(MessageBoxService* service);
void SetBeepService(BeepService* service);

// A modal message box; an empty title shows the program's name.
int MsgBox(const Text& prompt, int32_t buttons = vbOKOnly, const Text& title = Text());
void Beep();

// Lets the waiting window events run once.
void DoEvents();

// The desktop the windows sit on: the screen's size and scale, the keyboard's Tab and the
// clipboard. Before the toolkit has started: a screen of 1024 x 768 pixels at 96 DPI, a Tab
// that reaches nothing and an empty clipboard; the toolkit's start installs its own.
class DesktopService {
public:
    DesktopService() = default;
    DesktopService(const DesktopService&) = delete;
    DesktopService& operator=(const DesktopService&) = delete;
    virtual ~DesktopService() = default;
    // Twips per pixel across (horizontal) or down: 1440 / the logical DPI.
    virtual float TwipsPerPixel(bool horizontal) = 0;
    // The primary screen's width (horizontal) or height in pixels.
    virtual int ScreenPixels(bool horizontal) = 0;
    // One Tab stroke to the focused window (see SendTab).
    virtual void SendTab() = 0;
    // The clipboard's text; empty when it holds none.
    virtual Text ClipboardText() = 0;
};
std::unique_ptr<DesktopService> MakeNoToolkitDesktop();
// The service the functions below use: the installed one (not owned), else the toolkit-less
// one; nullptr restores that.
DesktopService& CurrentDesktopService();
void SetDesktopService(DesktopService* service);

// Sends one Tab stroke to the focused window: the focus moves at once (before SendTab
// returns) to the next control in tab order that can take it, skipping disabled controls,
// labels and frames; the LostFocus and GotFocus handlers run inside the call.
void SendTab();

// The screen: size in twips and twips per pixel (1440 / logical DPI; 15 at 96 DPI).
struct Screen {
    static float Width();
    static float Height();
    static float TwipsPerPixelX();
    static float TwipsPerPixelY();
};

// The text on the clipboard; empty when it holds none.
Text ClipboardText();

// Ends the process at once: windows destroyed without any unload handler, files closed.
[[noreturn]] void EndProcess(int exitCode = 0);

} // namespace ui
