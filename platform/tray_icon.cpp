#include "platform/tray_icon.h"

#include <QIcon>

namespace platform {

TrayService& DesktopTrayService();

namespace {

TrayService*& InstalledService() {
    static TrayService* service = nullptr;
    return service;
}

TrayMessageSink& Sink() {
    static TrayMessageSink sink;
    return sink;
}

std::function<void()>& AppearedListener() {
    static std::function<void()> listener;
    return listener;
}

std::function<QIcon(uint32_t)>& IconResolver() {
    static std::function<QIcon(uint32_t)> resolver;
    return resolver;
}

std::function<bool(uint32_t)>& ForegroundHandler() {
    static std::function<bool(uint32_t)> handler;
    return handler;
}

} // namespace

TrayService& CurrentTrayService() {
    TrayService* s = InstalledService();
    return s != nullptr ? *s : DesktopTrayService();
}

void SetTrayService(TrayService* service) {
    InstalledService() = service;
}

void SetTrayMessageSink(TrayMessageSink sink) {
    Sink() = std::move(sink);
}

void PostTrayMessage(const NOTIFYICONDATA& data, uint32_t mouseMessage) {
    if ((data.uFlags & NIF_MESSAGE) == 0 || !Sink()) {
        return;
    }
    Sink()(data.hWnd, data.uCallbackMessage, mouseMessage);
}

void SetTrayAppearedListener(std::function<void()> listener) {
    AppearedListener() = std::move(listener);
}

void NotifyTrayAppeared() {
    if (AppearedListener()) {
        AppearedListener()();
    }
}

void SetIconResolver(std::function<QIcon(uint32_t)> resolver) {
    IconResolver() = std::move(resolver);
}

QIcon IconOfHandle(uint32_t hIcon) {
    return IconResolver() ? IconResolver()(hIcon) : QIcon();
}

void SetForegroundHandler(std::function<bool(uint32_t)> handler) {
    ForegroundHandler() = std::move(handler);
}

int32_t Shell_NotifyIconA(uint32_t dwMessage, const NOTIFYICONDATA& lpData) {
    if (lpData.cbSize < sizeof(NOTIFYICONDATA) || dwMessage > NIM_DELETE) {
        return 0;
    }
    return CurrentTrayService().Notify(dwMessage, lpData) ? 1 : 0;
}

int32_t SetForegroundWindow(uint32_t hWnd) {
    return (hWnd != 0 && ForegroundHandler() && ForegroundHandler()(hWnd)) ? 1 : 0;
}

} // namespace platform
