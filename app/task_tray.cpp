/*
 * Carries tray traffic from the shell to the program's windows: shortened window handles are
 * remembered in one map, and the mouse and foreground callbacks look them up there to reach the
 * right window.
 */
#include "app/task_tray.h"

#include <QIcon>
#include <QString>

#include <map>

#include "ui/error_trap.h"
#include "ui/form.h"
#include "ui/services.h"

namespace TaskTray {

namespace {

std::map<uint32_t, int64_t>& Handles() {
    static std::map<uint32_t, int64_t> handles;
    return handles;
}

// A handle with no entry is passed on widened, not rejected.
int64_t FullHandle(uint32_t hWnd) {
    const auto it = Handles().find(hWnd);
    return it != Handles().end() ? it->second : static_cast<int64_t>(hWnd);
}

} // namespace

// Keeps the low 32 bits: 0x100000005 becomes 5, and the map leads 5 back to the whole. A later
// handle with the same low bits replaces the entry.
uint32_t ShortHandle(int64_t hWnd) {
    const auto shortHandle = static_cast<uint32_t>(hWnd);
    Handles()[shortHandle] = hWnd;
    return shortHandle;
}

void ConnectShellToWindows() {
    platform::SetTrayMessageSink(
        [](uint32_t hWnd, uint32_t callbackMessage, uint32_t mouseMessage) {
            // The shell reports the mouse message in place of the horizontal coordinate, in
            // pixels; the window sees it in twips.
            if (callbackMessage != WM_MOUSEMOVE) {
                return;
            }
            // At 15 twips per pixel, message 513 arrives as x = 7695.
            const float x = static_cast<float>(mouseMessage) * ui::Screen::TwipsPerPixelX();
            ui::DeliverMouseMove(FullHandle(hWnd), 0, 0, x, 0);
        });
    platform::SetIconResolver([](uint32_t hIcon) {
        const core::Text path = ui::IconPath(hIcon);
        return path.empty()
                   ? QIcon()
                   : QIcon(QString::fromUtf16(path.data(), static_cast<qsizetype>(path.size())));
    });
    platform::SetForegroundHandler([](uint32_t hWnd) {
        ui::Form* form = ui::FormByHwnd(FullHandle(hWnd));
        if (form == nullptr) {
            return false;
        }
        form->SetForeground();
        return true;
    });
}

} // namespace TaskTray
