// The tray icon's declarations: the NOTIFYICONDATA record, its constants and the two shell
// calls, and the wiring that lets the shell's tray messages reach the program's windows.
#pragma once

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

} // namespace TaskTray
