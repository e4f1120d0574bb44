// Letting waiting window events run once. Library routines that work for a while (creating
// folders, waiting) call PumpEvents; the toolkit's start installs the pump of its event loop.
#pragma once

#include <memory>

namespace platform {

class EventPump {
public:
    EventPump() = default;
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;
    virtual ~EventPump() = default;
    // Runs the waiting events once.
    virtual void Pump() = 0;
};

// The pump before any toolkit has started: there are no window events, so it does nothing.
std::unique_ptr<EventPump> MakeIdleEventPump();

// The pump the library calls: the idle one unless another is installed (not owned); nullptr
// restores it.
EventPump& CurrentEventPump();
void SetEventPump(EventPump* pump);

// Runs the waiting events once, through the current pump.
void PumpEvents();

} // namespace platform
