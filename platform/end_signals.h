// The signals that end a program from outside (SIGTERM and SIGHUP when the session ends,
// SIGINT for Ctrl+C in the terminal it was started from), turned into a call on the event loop
// through a self-pipe, so the program ends as its own windows end it.
#pragma once

#include <functional>

namespace platform {

// Runs `onEnd` on the event loop after each such signal. The first call installs the signal
// handlers (the event loop's application must exist); a later call replaces `onEnd`. A few
// seconds after the first signal a program still running ends by that signal's default
// action, so an event loop that never gets to `onEnd` cannot keep it alive.
void WatchEndSignals(std::function<void()> onEnd);

} // namespace platform
