#include "platform/tray_icon.h"

#include <map>

#include "platform/service.h"

namespace platform {

namespace {

TrayMessageSink& Sink() {
    static TrayMessageSink sink;
    return sink;
}

std::function<void()>& AppearedListener() {
    static std::function<void()> listener;
    return listener;
}

std::function<void()>& MissingListener() {
    static std::function<void()> listener;
    return listener;
}

std::function<core::Text(uint32_t)>& IconResolver() {
    static std::function<core::Text(uint32_t)> resolver;
    return resolver;
}

std::function<bool(HWND)>& ForegroundHandler() {
    static std::function<bool(HWND)> handler;
    return handler;
}

std::function<QMenu*(HWND)>& MenuResolver() {
    static std::function<QMenu*(HWND)> resolver;
    return resolver;
}

std::map<uint32_t, HWND>& ShortHandles() {
    static std::map<uint32_t, HWND> handles;
    return handles;
}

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
    const auto shortHandle = static_cast<uint32_t>(hWnd);
    ShortHandles()[shortHandle] = hWnd;
    return shortHandle;
}

void SetTrayMessageSink(TrayMessageSink sink) {
    Sink() = std::move(sink);
}

void PostTrayMessage(const NOTIFYICONDATA& data, uint32_t mouseMessage) {
    if ((data.uFlags & NIF_MESSAGE) == 0 || !Sink()) {
        return;
    }
    Sink()(FullHandle(data.hWnd), data.uCallbackMessage, mouseMessage);
}

void SetTrayAppearedListener(std::function<void()> listener) {
    AppearedListener() = std::move(listener);
}

void NotifyTrayAppeared() {
    if (AppearedListener()) {
        AppearedListener()();
    }
}

void SetTrayMissingListener(std::function<void()> listener) {
    MissingListener() = std::move(listener);
}

void NotifyTrayMissing() {
    if (MissingListener()) {
        MissingListener()();
    }
}

void SetIconPathResolver(std::function<core::Text(uint32_t)> resolver) {
    IconResolver() = std::move(resolver);
}

core::Text IconPathOfHandle(uint32_t hIcon) {
    return IconResolver() ? IconResolver()(hIcon) : core::Text();
}

void SetForegroundHandler(std::function<bool(HWND)> handler) {
    ForegroundHandler() = std::move(handler);
}

void SetTrayMenuResolver(std::function<QMenu*(HWND)> resolver) {
    MenuResolver() = std::move(resolver);
}

QMenu* TrayMenuOf(uint32_t hWnd) {
    return MenuResolver() ? MenuResolver()(FullHandle(hWnd)) : nullptr;
}

int32_t Shell_NotifyIconA(uint32_t dwMessage, const NOTIFYICONDATA& lpData) {
    if (lpData.cbSize < sizeof(NOTIFYICONDATA) || dwMessage > NIM_DELETE) {
        return 0;
    }
    return CurrentTrayService().Notify(dwMessage, lpData) ? 1 : 0;
}

int32_t SetForegroundWindow(uint32_t hWnd) {
    return (hWnd != 0 && ForegroundHandler() && ForegroundHandler()(FullHandle(hWnd))) ? 1 : 0;
}

} // namespace platform
