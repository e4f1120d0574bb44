// The tray icon's declarations: the NOTIFYICONDATA record, its constants and the two shell
// calls, and the wiring that lets the shell's tray messages reach the program's windows.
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

// Connects the shell to the windows: a tray message for a window becomes that window's
// mouse-move event with X = the mouse message times the twips per pixel, icon handles show
// the window's icon, and SetForegroundWindow raises the window. Safe to call again.
void ConnectShellToWindows();

// The 32-bit handle of a window for the record's hWnd. Native handles can be wider (a pointer
// on some platforms); the wiring maps the short form back to the window.
uint32_t ShortHandle(int64_t hWnd);

} // namespace TaskTray
