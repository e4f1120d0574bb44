// Watches for a notification area that appears after the program started: a
// StatusNotifierWatcher on the session bus with a host registered, or an XEmbed tray manager
// taking its selection on the X display. Reacts to events only; nothing polls.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <functional>

class QDBusServiceWatcher;

namespace platform {

class TrayWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // `changed` runs (queued, on the event loop) whenever a tray may have come or gone.
    explicit TrayWatch(std::function<void()> changed);
    ~TrayWatch() override;

    // Whether a tray is there now, by asking the bus and the display.
    bool StatusNotifierHostPresent();
    bool XEmbedTrayPresent();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

public slots:
    void OnHostRegistered();

private:
    void SetUpBus();
    void SetUpDisplay();
    void Changed();

    std::function<void()> changed_;
    QDBusServiceWatcher* serviceWatcher_ = nullptr;
    bool busUsable_ = false;
    bool pending_ = false;
    // X11 atoms and root window, or 0 when the display is not X11.
    uint32_t managerAtom_ = 0;
    uint32_t selectionAtom_ = 0;
    uint32_t root_ = 0;
};

} // namespace platform
