// Letting waiting window events run once. Library routines that work for a while (creating
// folders, waiting) call PumpEvents; the ui layer connects it to the toolkit's event loop.
#pragma once

#include <functional>

namespace platform {

// Runs the waiting events once; does nothing until a pump is installed.
void PumpEvents();
// Installs the pump (the ui layer does at start-up); an empty function removes it.
void SetEventPump(std::function<void()> pump);

} // namespace platform
