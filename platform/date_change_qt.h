// The date-change watch on Qt's event loop: socket notifiers for the timer file and the
// inotify descriptor, and a receiver for logind's PrepareForSleep on the system bus.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <thread>

#include "platform/date_change.h"
#include "platform/fd.h"

class QSocketNotifier;

namespace platform {

class DateChangeWatchQt final : public QObject, public DateChangeWatch {
    Q_OBJECT
public:
    explicit DateChangeWatchQt(std::string zoneFile);
    ~DateChangeWatchQt() override;

    void Start(std::function<void()> notice) override;

public slots:
    // logind's signal: true before the system sleeps, false once it has woken.
    void OnPrepareForSleep(bool start);

private:
    void ArmMidnight();
    void TimerReady();
    void ZoneReady();
    void ConnectBus();
    void Notice();

    std::string zoneFolder_;
    std::string zoneName_;
    std::function<void()> notice_;
    posix::Fd timerFd_;
    posix::Fd inotifyFd_;
    QSocketNotifier* timerNotifier_ = nullptr;
    QSocketNotifier* zoneNotifier_ = nullptr;
    std::thread busThread_;
};

} // namespace platform
