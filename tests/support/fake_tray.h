// A notification area for tests: records the shell's tray calls and says whether a tray is
// there. A removal is also written to stderr, so a test that watches the process end sees it.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/tray_icon.h"

namespace testing_support {

class FakeTray final : public platform::TrayService {
public:
    FakeTray() { platform::SetTrayService(this); }
    ~FakeTray() override { platform::SetTrayService(nullptr); }
    bool Notify(uint32_t message, const platform::NOTIFYICONDATA& data) override {
        calls.push_back({message, data});
        if (message == platform::NIM_DELETE) {
            std::fprintf(stderr, "NIM_DELETE uID=%u\n", data.uID);
            std::fflush(stderr);
        }
        return available;
    }
    bool Available() override { return available; }
    void PostToIcons(uint32_t mouseMessage) override {
        const std::vector<Call> sent = calls;
        for (const Call& c : sent) {
            if (c.message == platform::NIM_ADD) {
                platform::PostTrayMessage(c.data, mouseMessage);
            }
        }
    }
    struct Call {
        uint32_t message;
        platform::NOTIFYICONDATA data;
    };
    std::vector<Call> calls;
    bool available = true;
};

} // namespace testing_support
