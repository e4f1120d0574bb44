/*
 * Keeps the current event pump in one seam: PumpEvents runs whichever pump is installed there, or
 * the idle one, which does nothing, when none is.
 */
#include "platform/event_pump.h"

#include "platform/service.h"

namespace platform {
namespace {

class IdlePump final : public EventPump {
public:
    void Pump() override {}
};

using PumpSeam = ServiceSeam<EventPump, MakeIdleEventPump>;

} // namespace

std::unique_ptr<EventPump> MakeIdleEventPump() {
    return std::make_unique<IdlePump>();
}

EventPump& CurrentEventPump() {
    return PumpSeam::Current();
}

void SetEventPump(EventPump* pump) {
    PumpSeam::Set(pump);
}

void PumpEvents() {
    CurrentEventPump().Pump();
}

} // namespace platform
