/*
 * Adjusts windows, the pointer and list boxes through the window manager service, and converts
 * between twips and pixels. Positions worked out from the screen size are in twips and pass
 * through TwipToPixel before they reach the system. The routines keep no state, and results of the
 * system calls are not reported to the caller.
 */
#include "toollib/window_utils.h"

#include <string>

#include "core/numbers.h"
#include "platform/window_manager.h"
#include "toollib/kespar_cmd_version.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/services.h"

namespace toollib {
namespace {

platform::WindowManagerService& WindowManager() {
    return platform::CurrentWindowManagerService();
}

} // namespace

void WindowRoutines::EndButtonEnabled(ui::Form& Frm) {
    platform::WindowManagerService& wm = WindowManager();
    const auto window = static_cast<platform::HWND>(Frm.hWnd());
    // The 0 asks for the window's own copy of the system menu, which may be changed without
    // touching other windows.
    const platform::HMENU menu = wm.GetSystemMenu(window, 0);
    std::string text(256, '\0');
    wm.GetMenuStringA(menu, platform::SC_CLOSE, text.data(), 256, 1);
    // ModifyMenuA replaces the item's text along with its state, so the text read above is handed
    // back with it.
    wm.ModifyMenuA(menu, platform::SC_CLOSE, platform::MF_GRAYED, 0, text.c_str());
    wm.DrawMenuBar(window);
}

// Only moves the pointer; mouse input itself is not blocked.
void WindowRoutines::MouseEnabled(const bool& Flag) {
    platform::WindowManagerService& wm = WindowManager();
    if (Flag) {
        const int16_t x = TwipToPixel(core::ToInt32(ui::Screen::Width() / 2.0));
        const int16_t y = TwipToPixel(core::ToInt32(ui::Screen::Height() / 2.0));
        wm.SetCursorPos(x, y);
    } else {
        // Past the right edge on the top row: the system keeps the pointer in the corner.
        wm.SetCursorPos(TwipToPixel(core::ToInt32(ui::Screen::Width() + 100.0)), 0);
    }
}

void WindowRoutines::SetWindow(ui::Form& Frm, const int32_t& SetMode) {
    // The four zeros are ignored because of SWP_NOSIZE and SWP_NOMOVE; only the stacking order
    // changes. SWP_SHOWWINDOW also shows a hidden window.
    WindowManager().SetWindowPos(static_cast<platform::HWND>(Frm.hWnd()), SetMode, 0, 0, 0, 0,
                                 platform::SWP_NOSIZE | platform::SWP_NOMOVE |
                                     platform::SWP_SHOWWINDOW);
}

void WindowRoutines::SetListBoxScrollBar(ui::Control& Lst, int16_t BarSize) {
    // The message below has its meaning for list boxes only, so other kinds must not receive it.
    if (Lst.Kind() != ui::ControlKind::ListBox) {
        return;
    }
    int32_t unused = 0;
    WindowManager().SendMessageA(static_cast<platform::HWND>(Lst.hWnd()),
                                 platform::LB_SETHORIZONTALEXTENT,
                                 static_cast<uintptr_t>(static_cast<intptr_t>(BarSize)),
                                 reinterpret_cast<std::intptr_t>(&unused));
}

int16_t WindowRoutines::TwipToPixel(int32_t TwipValue) {
    // At 15 twips per pixel, 1500 twips are 100 pixels.
    return core::ToInt16(static_cast<double>(TwipValue) / ui::Screen::TwipsPerPixelX());
}

int32_t WindowRoutines::PixelToTwip(int16_t PixelValue) {
    return core::ToInt32(static_cast<double>(PixelValue) * ui::Screen::TwipsPerPixelX());
}

void WindowRoutines::Kespar() {
    ui::MsgBox(kLibraryVersion, ui::vbOKOnly + ui::vbInformation, u"ﾊﾞｰｼﾞｮﾝ情報");
}

} // namespace toollib
