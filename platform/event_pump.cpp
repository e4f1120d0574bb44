#include "platform/event_pump.h"

#include <utility>

namespace platform {
namespace {
std::function<void()>& Pump() {
    static std::function<void()> pump;
    return pump;
}
} // namespace

void PumpEvents() {
    if (Pump()) {
        Pump()();
    }
}

void SetEventPump(std::function<void()> pump) {
    Pump() = std::move(pump);
}

} // namespace platform
