// A top-level window's state and decorations as X window managers read them, where the
// toolkit's own cached state and window flags fall short: showing a window again after it was
// minimised and hidden, and offering no button that the window's design forbids. Every call
// does nothing off an X display (Wayland, offscreen) or for an unknown window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::x11 {

// True when the application's windows are on an X display.
bool OnX11();

// Before a hidden window is mapped in its normal state: drops a minimised state left on it
// from before it was hidden (the initial Iconic state of WM_HINTS, _NET_WM_STATE_HIDDEN),
// which would have the window manager map it iconic.
void PrepareNormalMap(uintptr_t window);

// Brings a shown window to its normal state: maps it again, asks the window manager to
// activate it (which de-iconifies), and without a window manager takes _NET_WM_STATE_HIDDEN
// off itself. For a short while after, an answer of the window manager that leaves the window
// iconic or unmapped is met by asking again, so a late answer cannot keep it minimised.
void RestoreNormal(uintptr_t window);

// Ends the watch RestoreNormal started: the program minimises or hides the window itself.
void ForgetRestore(uintptr_t window);

// Asks the window manager to activate a shown window, stamped with the time of the user's
// request (focus-stealing prevention weighs it against the user's last input elsewhere):
// userTime, the server time of a launch, or when 0 the X server's time of this moment.
// False where no X window manager is there to ask or the window is not mapped (yet): the
// caller asks the toolkit instead.
bool Activate(uintptr_t window, uint32_t userTime = 0);

// Ends the desktop's startup notification of a launch (its busy cursor or launch feedback):
// the launch with this startup id asked the running program for its window, which was shown.
// WINDOW is one of the program's windows, which the message names as its sender.
void EndStartup(uintptr_t window, const std::string& startupId);

// Before an unmapped window is mapped: an owned window has no task bar or pager entry of its
// own (its owner has one); an unowned one loses those marks.
void SetOwned(uintptr_t window, bool owned);

// Where the window's client area is on the screen (root coordinates), while it is mapped.
struct Place {
    int x = 0;
    int y = 0;
};
std::optional<Place> ClientPlace(uintptr_t window);

// After a window hidden at PLACE is shown again: once the window manager has mapped it, its
// client area goes back exactly there, wherever the manager put it from the hints it read at
// the map (some take the client's position for the frame's, and the window climbs by the
// height of its title bar at each round trip).
// The manager may move the window again after it has framed it, so the place is held until
// several checks in a row find it there. A later KeepPlace replaces the watch.
void KeepPlace(uintptr_t window, Place place);
// The place a running KeepPlace holds the window at (the window may not be there yet).
std::optional<Place> KeptPlace(uintptr_t window);

// The buttons and functions a window offers, from its design.
struct Decorations {
    bool closeBox = true;   // close box and close command
    bool minButton = false; // minimise
    bool maxButton = false; // maximise
    bool sizable = false;   // a border that resizes
    bool systemMenu = true; // the window menu
};

// Writes the Motif hints (functions and decorations) that say exactly these; window managers
// then leave out the rest and compute their allowed actions from them.
void SetDecorations(uintptr_t window, const Decorations& decorations);

} // namespace platform::x11
