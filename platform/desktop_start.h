// Starting on the desktop: the names the window manager and the application menu know the
// program by, and one clear line with exit status 1, in place of the toolkit's abort, when
// there is no display to start on.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The window class (WM_CLASS, the Wayland app id) and the menu entry's base name:
// soravintheque.desktop carries StartupWMClass=soravintheque.
inline constexpr char kDesktopName[] = "soravintheque";

// The line for an environment without any display (neither DISPLAY nor WAYLAND_DISPLAY nor
// WAYLAND_SOCKET set), with the platform choice qtPlatform (QT_QPA_PLATFORM); empty when there
// may be a display or the chosen platform needs none (offscreen, vnc ...).
std::string NoDisplayLine(const char* display, const char* waylandDisplay,
                          const char* waylandSocket, const char* qtPlatform);

// The platform list Qt is given when the user chose none (qtPlatform, QT_QPA_PLATFORM, unset or
// empty): X11 first, also under Xwayland, where the windows are placed and decorated as
// designed; native Wayland only when no X server takes the connection. Empty when the user
// chose.
std::string PreferredPlatforms(const char* qtPlatform);

// Names the program to the desktop, then runs startToolkit (which builds the application
// object) on the preferred platforms. Without a display, or when every display refuses the
// connection, prints one line naming the problem to standard error and ends the process with
// status 1.
void StartOnDisplay(const std::function<void()>& startToolkit);

} // namespace platform
