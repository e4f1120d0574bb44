// A notification area for tests: records the shell's tray calls and says whether a tray is
// there. A removal is also written to stderr, so a test that watches the process end sees it.
// Beside it, doubles of the tray's two ways back: the window layer's side, which records what
// reaches the windows and answers what the test scripted, and the program's watch on the tray.
#pragma once

#include <cstdio>
#include <map>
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

class RecordingTrayWindows final : public platform::TrayWindows {
public:
    RecordingTrayWindows() : previous_(&platform::CurrentTrayWindows()) {
        platform::SetTrayWindows(this);
    }
    ~RecordingTrayWindows() override { platform::SetTrayWindows(previous_); }
    RecordingTrayWindows(const RecordingTrayWindows&) = delete;
    RecordingTrayWindows& operator=(const RecordingTrayWindows&) = delete;
    struct Sent {
        platform::HWND hWnd;
        uint32_t callbackMessage;
        uint32_t mouseMessage;
    };
    void Message(platform::HWND hWnd, uint32_t callbackMessage, uint32_t mouseMessage) override {
        messages.push_back({hWnd, callbackMessage, mouseMessage});
    }
    core::Text IconPath(uint32_t hIcon) override {
        const auto it = iconPaths.find(hIcon);
        return it != iconPaths.end() ? it->second : core::Text();
    }
    bool SetForeground(platform::HWND hWnd) override {
        foreground.push_back(hWnd);
        return true;
    }
    QMenu* TrayMenu(platform::HWND hWnd) override {
        menuAsked.push_back(hWnd);
        return nullptr;
    }
    std::vector<Sent> messages;
    std::map<uint32_t, core::Text> iconPaths;
    std::vector<platform::HWND> foreground;
    std::vector<platform::HWND> menuAsked;

private:
    platform::TrayWindows* previous_;
};

class CountingTrayWatcher final : public platform::TrayWatcher {
public:
    CountingTrayWatcher() : previous_(&platform::CurrentTrayWatcher()) {
        platform::SetTrayWatcher(this);
    }
    ~CountingTrayWatcher() override { platform::SetTrayWatcher(previous_); }
    CountingTrayWatcher(const CountingTrayWatcher&) = delete;
    CountingTrayWatcher& operator=(const CountingTrayWatcher&) = delete;
    void Appeared() override { ++appeared; }
    void Missing() override { ++missing; }
    int appeared = 0;
    int missing = 0;

private:
    platform::TrayWatcher* previous_;
};

} // namespace testing_support
