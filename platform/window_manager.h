// Window-manager calls under their classic names: a window's system menu (whose Close item
// governs the title bar's close button), the mouse pointer, the stacking order and a list
// box's sideways scroll range. Coordinates are pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/handles.h"

namespace platform {

inline constexpr uint32_t SC_SIZE = 0xF000;
inline constexpr uint32_t SC_MOVE = 0xF010;
inline constexpr uint32_t SC_MINIMIZE = 0xF020;
inline constexpr uint32_t SC_MAXIMIZE = 0xF030;
inline constexpr uint32_t SC_CLOSE = 0xF060;
inline constexpr uint32_t SC_RESTORE = 0xF120;

inline constexpr uint32_t MF_BYCOMMAND = 0x0;
inline constexpr uint32_t MF_STRING = 0x0;
inline constexpr uint32_t MF_GRAYED = 0x1;
inline constexpr uint32_t MF_DISABLED = 0x2;
inline constexpr uint32_t MF_BYPOSITION = 0x400;
inline constexpr uint32_t MF_SEPARATOR = 0x800;

inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = -1;
inline constexpr HWND HWND_NOTOPMOST = -2;

inline constexpr uint32_t SWP_NOSIZE = 0x1;
inline constexpr uint32_t SWP_NOMOVE = 0x2;
inline constexpr uint32_t SWP_NOZORDER = 0x4;
inline constexpr uint32_t SWP_SHOWWINDOW = 0x40;
inline constexpr uint32_t SWP_HIDEWINDOW = 0x80;

inline constexpr uint32_t LB_GETHORIZONTALEXTENT = 0x193;
inline constexpr uint32_t LB_SETHORIZONTALEXTENT = 0x194;

class WindowManagerService {
public:
    WindowManagerService() = default;
    WindowManagerService(const WindowManagerService&) = delete;
    WindowManagerService& operator=(const WindowManagerService&) = delete;
    virtual ~WindowManagerService() = default;
    // The window's system menu (made on first use); with bRevert, restored to its first items.
    virtual HMENU GetSystemMenu(HWND hWnd, int32_t bRevert) = 0;
    // Copies an item's text (code page 932, NUL-ended, cut to nMaxCount) and returns its length;
    // 0 when no item has that command (or position, with MF_BYPOSITION).
    virtual int32_t GetMenuStringA(HMENU hMenu, uint32_t uIDItem, char* lpString, int32_t nMaxCount,
                                   uint32_t uFlag) = 0;
    // Replaces an item by one with the new command, flags and text; 0 when there is none.
    virtual int32_t ModifyMenuA(HMENU hMnu, uint32_t uPosition, uint32_t uFlags,
                                uintptr_t uIDNewItem, const char* lpNewItem) = 0;
    // Applies the window's menus to it: the close button follows the system menu's Close item.
    virtual int32_t DrawMenuBar(HWND hWnd) = 0;
    // Moves the mouse pointer to screen pixels.
    virtual int32_t SetCursorPos(int32_t X, int32_t Y) = 0;
    // Places the window in the stacking order (topmost or not), moves, sizes, shows it.
    virtual int32_t SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int32_t X, int32_t Y, int32_t cx,
                                 int32_t cy, uint32_t uFlags) = 0;
    // Sends a message to a window or control; of the list box messages, the horizontal extent.
    virtual std::intptr_t SendMessageA(HWND hWnd, uint32_t Msg, uintptr_t wParam,
                                       std::intptr_t lParam) = 0;
};

// A window toolkit that keeps the state of its windows itself (close button, topmost, list
// extent, visibility) installs hooks, and the realisation changes its windows through them;
// each answers false for a handle it does not know, which the realisation then handles itself.
class WindowStateHooks {
public:
    WindowStateHooks() = default;
    WindowStateHooks(const WindowStateHooks&) = delete;
    WindowStateHooks& operator=(const WindowStateHooks&) = delete;
    virtual ~WindowStateHooks() = default;
    // Enables or disables the window's close button and close command.
    virtual bool SetCloseEnabled(HWND hWnd, bool enabled) = 0;
    // Keeps the window above all others, or ends that.
    virtual bool SetTopmost(HWND hWnd, bool topmost) = 0;
    // Shows the window.
    virtual bool Show(HWND hWnd) = 0;
    // Lets the list box scroll sideways over that many pixels.
    virtual bool SetHorizontalExtent(HWND hWnd, int32_t pixels) = 0;
    // The list box's extent, or -1 for a handle that is no list box of the toolkit.
    virtual int32_t HorizontalExtent(HWND hWnd) = 0;
};
// No toolkit keeps state: every handle is left to the realisation.
std::unique_ptr<WindowStateHooks> MakeStatelessWindows();
// The hooks the realisation asks first (not owned); nullptr restores the stateless ones.
WindowStateHooks& CurrentWindowStateHooks();
void SetWindowStateHooks(WindowStateHooks* hooks);

// The Linux realisation on Qt Widgets: the close button through Qt::WindowCloseButtonHint (and
// a refused close from the window manager while it is disabled), QCursor::setPos,
// Qt::WindowStaysOnTopHint, and a list view's item width for the horizontal extent.
std::unique_ptr<WindowManagerService> MakeLinuxWindowManagerService();

// The service the library calls: the Linux one unless a test installed another (not owned);
// nullptr restores it.
WindowManagerService& CurrentWindowManagerService();
void SetWindowManagerService(WindowManagerService* service);

} // namespace platform
