// A double of the event pump: each pump runs what the test scripted. It installs itself for
// its lifetime and then gives back the pump installed before it (the toolkit's, say).
#pragma once

#include <functional>
#include <utility>

#include "platform/event_pump.h"

namespace testing_support {

class ScriptedPump final : public platform::EventPump {
public:
    explicit ScriptedPump(std::function<void()> onPump)
        : onPump_(std::move(onPump)), previous_(&platform::CurrentEventPump()) {
        platform::SetEventPump(this);
    }
    ~ScriptedPump() override { platform::SetEventPump(previous_); }
    ScriptedPump(const ScriptedPump&) = delete;
    ScriptedPump& operator=(const ScriptedPump&) = delete;
    void Pump() override {
        if (onPump_) {
            onPump_();
        }
    }

private:
    std::function<void()> onPump_;
    platform::EventPump* previous_;
};

} // namespace testing_support
