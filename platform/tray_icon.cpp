/*
 * Connects the classic tray calls to three replaceable parties: the tray service, the window layer
 * and the watcher. Icon requests go out through Shell_NotifyIconA to the current service, while
 * mouse messages come back through PostTrayMessage to the window layer. Both directions share a
 * table of short handles, which ShortWindowHandle must fill before a wide handle can be mapped
 * back.
 */
#include "platform/tray_icon.h"

#include <map>

#include "platform/service.h"

namespace platform {

namespace {

class WindowlessTray final : public TrayWindows {
public:
    void Message(HWND, uint32_t, uint32_t) override {}
    core::Text IconPath(uint32_t) override { return {}; }
    bool SetForeground(HWND) override { return false; }
    QMenu* TrayMenu(HWND) override { return nullptr; }
};

class UnwatchedTray final : public TrayWatcher {
public:
    void Appeared() override {}
    void Missing() override {}
};

using WindowsSeam = ServiceSeam<TrayWindows, MakeWindowlessTray>;
using WatcherSeam = ServiceSeam<TrayWatcher, MakeUnwatchedTray>;

std::map<uint32_t, HWND>& ShortHandles() {
    static std::map<uint32_t, HWND> handles;
    return handles;
}

// A handle that was not registered is widened as it is, so one that fits in 32 bits works without
// an entry.
HWND FullHandle(uint32_t hWnd) {
    const auto it = ShortHandles().find(hWnd);
    return it != ShortHandles().end() ? it->second : static_cast<HWND>(hWnd);
}

} // namespace

TrayService& CurrentTrayService() {
    return ServiceSeam<TrayService, MakeLinuxTrayService>::Current();
}

void SetTrayService(TrayService* service) {
    ServiceSeam<TrayService, MakeLinuxTrayService>::Set(service);
}

uint32_t ShortWindowHandle(HWND hWnd) {
    // The cast keeps the low 32 bits: 0x7f0012345678 is stored under 0x12345678. A later window
    // with the same low bits replaces the entry.
    const auto shortHandle = static_cast<uint32_t>(hWnd);
    ShortHandles()[shortHandle] = hWnd;
    return shortHandle;
}

std::unique_ptr<TrayWindows> MakeWindowlessTray() {
    return std::make_unique<WindowlessTray>();
}

TrayWindows& CurrentTrayWindows() {
    return WindowsSeam::Current();
}

void SetTrayWindows(TrayWindows* windows) {
    WindowsSeam::Set(windows);
}

void PostTrayMessage(const NOTIFYICONDATA& data, uint32_t mouseMessage) {
    // Without this flag the record's uCallbackMessage does not count, so the click is dropped.
    if ((data.uFlags & NIF_MESSAGE) == 0) {
        return;
    }
    CurrentTrayWindows().Message(FullHandle(data.hWnd), data.uCallbackMessage, mouseMessage);
}

core::Text IconPathOfHandle(uint32_t hIcon) {
    return CurrentTrayWindows().IconPath(hIcon);
}

QMenu* TrayMenuOf(uint32_t hWnd) {
    return CurrentTrayWindows().TrayMenu(FullHandle(hWnd));
}

std::unique_ptr<TrayWatcher> MakeUnwatchedTray() {
    return std::make_unique<UnwatchedTray>();
}

TrayWatcher& CurrentTrayWatcher() {
    return WatcherSeam::Current();
}

void SetTrayWatcher(TrayWatcher* watcher) {
    WatcherSeam::Set(watcher);
}

void NotifyTrayAppeared() {
    CurrentTrayWatcher().Appeared();
}

void NotifyTrayMissing() {
    CurrentTrayWatcher().Missing();
}

int32_t Shell_NotifyIconA(uint32_t dwMessage, const NOTIFYICONDATA& lpData) {
    // Larger records pass, shorter ones fail before any field past cbSize is read.
    if (lpData.cbSize < sizeof(NOTIFYICONDATA) || dwMessage > NIM_DELETE) {
        return 0;
    }
    return CurrentTrayService().Notify(dwMessage, lpData) ? 1 : 0;
}

int32_t SetForegroundWindow(uint32_t hWnd) {
    // Zero fails here, before the window layer is asked.
    return (hWnd != 0 && CurrentTrayWindows().SetForeground(FullHandle(hWnd))) ? 1 : 0;
}

} // namespace platform
