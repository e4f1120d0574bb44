// The desktop's token for a launch of the program: the xdg-activation token on Wayland, the
// startup-notification id on X11 (which carries the server time of the user's action). A
// later start hands its token to the running instance, which keeps it for the activation of
// the window that start asked for.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The token a start was launched with, from the values of $XDG_ACTIVATION_TOKEN and
// $DESKTOP_STARTUP_ID (either may be null): the first that is set and not empty.
std::string LaunchTokenOf(const char* xdgActivationToken, const char* desktopStartupId);

// Kept for the next activation of a shown window; a newer token replaces an older one.
void OfferLaunchToken(std::string token);
// The token kept, once: empty when none is kept or it was taken already.
std::string TakeLaunchToken();

// The X server time that a startup id carries at its end ("..._TIME1234"), 0 for none.
uint32_t StartupIdTime(const std::string& startupId);

} // namespace platform
