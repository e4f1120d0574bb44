// The tray icon's declarations: the NOTIFYICONDATA record, its constants, the two shell calls
// and the short window handle the record carries. The toolkit's start wires the shell's tray
// messages to the program's windows.
#pragma once

#include <cstdint>

#include "platform/tray_icon.h"

namespace TaskTray {

using platform::NIF_ICON;
using platform::NIF_MESSAGE;
using platform::NIF_TIP;
using platform::NIM_ADD;
using platform::NIM_DELETE;
using platform::NOTIFYICONDATA;
using platform::SetForegroundWindow;
using platform::Shell_NotifyIconA;
using platform::WM_LBUTTONDOWN;
using platform::WM_MOUSEMOVE;
using platform::WM_RBUTTONDOWN;

// The 32-bit handle of a window for the record's hWnd; the shell maps it back to the window.
inline uint32_t ShortHandle(int64_t hWnd) {
    return platform::ShortWindowHandle(hWnd);
}

} // namespace TaskTray
