// The notification area (task tray) under its classic calls: Shell_NotifyIconA adds, changes
// and removes an icon described by a NOTIFYICONDATA record, and the icon's mouse messages go
// to the record's window as its callback message. On Linux a QSystemTrayIcon carries each icon
// (StatusNotifierItem or XEmbed, whichever the desktop offers). The start does not wait for
// the desktop's answer whether a tray is there: an icon added meanwhile is shown when it
// comes. A tray that appears later in the session is noticed by events and the waiting icons
// are shown then.
#pragma once

#include <cstdint>
#include <memory>

#include "core/text.h"
#include "platform/handles.h"

class QMenu;

namespace platform {

// 88 bytes, as the shell takes it: six 32-bit fields and the tip as 64 bytes of code page 932.
struct NOTIFYICONDATA {
    uint32_t cbSize = 0;
    uint32_t hWnd = 0;
    uint32_t uID = 0;
    uint32_t uFlags = 0;
    uint32_t uCallbackMessage = 0;
    uint32_t hIcon = 0;
    char szTip[64] = {};
};
static_assert(sizeof(NOTIFYICONDATA) == 88);

inline constexpr uint32_t NIM_ADD = 0;
inline constexpr uint32_t NIM_MODIFY = 1;
inline constexpr uint32_t NIM_DELETE = 2;
inline constexpr uint32_t NIF_MESSAGE = 1;
inline constexpr uint32_t NIF_ICON = 2;
inline constexpr uint32_t NIF_TIP = 4;

inline constexpr uint32_t WM_MOUSEMOVE = 512;
inline constexpr uint32_t WM_LBUTTONDOWN = 513;
inline constexpr uint32_t WM_RBUTTONDOWN = 516;

// The shell's side of the notification area. Tests install a double that records the calls.
class TrayService {
public:
    TrayService() = default;
    TrayService(const TrayService&) = delete;
    TrayService& operator=(const TrayService&) = delete;
    virtual ~TrayService() = default;
    // NIM_ADD, NIM_MODIFY or NIM_DELETE on the icon (hWnd, uID) of the record; true on success.
    virtual bool Notify(uint32_t message, const NOTIFYICONDATA& data) = 0;
    // True when a notification area is there to show icons, or may be: the first look for
    // one is answered on the event loop, and the tray-missing listener runs if it finds none.
    virtual bool Available() = 0;
    // Sends the mouse message to every icon added, shown or still waiting for a tray, as a
    // click on the icon does.
    virtual void PostToIcons(uint32_t mouseMessage) = 0;
};

// The desktop's notification area on QSystemTrayIcon, with a watch for a tray that appears
// later (the session bus and the X display).
std::unique_ptr<TrayService> MakeLinuxTrayService();

// The service the calls go to: the desktop's, unless a test installed another (not owned;
// nullptr restores the desktop's).
TrayService& CurrentTrayService();
void SetTrayService(TrayService* service);

// The 32-bit handle of a window for the record's hWnd. Native handles can be wider (a pointer
// on some platforms); the shell maps the short form back to the window before it calls the
// window layer.
uint32_t ShortWindowHandle(HWND hWnd);

// The window layer's side of the notification area: where an icon's mouse messages go, the
// image an icon handle shows, the window a handle brings to the front, and the menu a window
// pops up for its icon. The toolkit's start installs its own.
class TrayWindows {
public:
    TrayWindows() = default;
    TrayWindows(const TrayWindows&) = delete;
    TrayWindows& operator=(const TrayWindows&) = delete;
    virtual ~TrayWindows() = default;
    // The record's window gets its callback message with the mouse message (WM_LBUTTONDOWN,
    // WM_RBUTTONDOWN).
    virtual void Message(HWND hWnd, uint32_t callbackMessage, uint32_t mouseMessage) = 0;
    // The image file an icon handle (hIcon) shows; empty: a blank icon.
    virtual core::Text IconPath(uint32_t hIcon) = 0;
    // Brings the window to the front and asks for the focus; false when there is no such window.
    virtual bool SetForeground(HWND hWnd) = 0;
    // The menu the window pops up for its icon on WM_RBUTTONDOWN, for trays that draw an
    // icon's menu themselves (StatusNotifier hosts read it through DBusMenu): they show it in
    // place of the context message. Choosing an item there runs its handler from the event
    // loop, never inside the host's call. nullptr: the window has none, and gets the message.
    virtual QMenu* TrayMenu(HWND hWnd) = 0;
};

// The window layer before any toolkit: no window, so messages go nowhere, icons are blank and
// SetForegroundWindow finds no window.
std::unique_ptr<TrayWindows> MakeWindowlessTray();
// The window layer the shell calls (not owned); nullptr restores the windowless one.
TrayWindows& CurrentTrayWindows();
void SetTrayWindows(TrayWindows* windows);

// Sends a mouse message to the record's window as the shell does (the desktop service and
// tests call it).
void PostTrayMessage(const NOTIFYICONDATA& data, uint32_t mouseMessage);
// The image file of an icon handle, and the tray menu of a record's window (its 32-bit hWnd).
core::Text IconPathOfHandle(uint32_t hIcon);
QMenu* TrayMenuOf(uint32_t hWnd);

// The program's watch on the notification area itself.
class TrayWatcher {
public:
    TrayWatcher() = default;
    TrayWatcher(const TrayWatcher&) = delete;
    TrayWatcher& operator=(const TrayWatcher&) = delete;
    virtual ~TrayWatcher() = default;
    // A tray that was missing has appeared and the waiting icons are shown.
    virtual void Appeared() = 0;
    // No tray is there after Available() or NIM_ADD said there may be one: the first look
    // finds none, or the tray that showed the icons went away (a panel restarting, a tray
    // extension switched off).
    virtual void Missing() = 0;
};

// Nobody watching: the tray coming and going changes nothing.
std::unique_ptr<TrayWatcher> MakeUnwatchedTray();
// The watch the tray service tells (not owned); nullptr restores the unwatched one.
TrayWatcher& CurrentTrayWatcher();
void SetTrayWatcher(TrayWatcher* watcher);
// Tell the current watch (the desktop service and tests call them).
void NotifyTrayAppeared();
void NotifyTrayMissing();

// The classic calls. Shell_NotifyIconA returns non-zero on success.
int32_t Shell_NotifyIconA(uint32_t dwMessage, const NOTIFYICONDATA& lpData);
// Brings the window with this native handle to the front and asks for the focus; 0 when
// there is no such window.
int32_t SetForegroundWindow(uint32_t hWnd);

} // namespace platform
