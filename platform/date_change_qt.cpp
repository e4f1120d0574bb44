#include "platform/date_change_qt.h"

#include <QDBusConnection>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "platform/posix_p.h"
#include "platform/service.h"

namespace platform {
namespace {

// The system bus is not needed to show the tray icon: it is connected this long after Start.
constexpr int kBusDelayMs = 1000;
// The timer fires this much past midnight, so the date read then is surely the new one.
constexpr int64_t kPastMidnightNs = 5'000'000;

} // namespace

DateChangeWatchQt::DateChangeWatchQt(std::string zoneFile) {
    zoneFolder_ = posix::Parent(zoneFile);
    zoneName_ = posix::BaseName(zoneFile);
}

DateChangeWatchQt::~DateChangeWatchQt() {
    if (busThread_.joinable()) {
        busThread_.join();
    }
    delete timerNotifier_;
    delete zoneNotifier_;
}

void DateChangeWatchQt::Start(std::function<void()> notice) {
    if (notice_) {
        return;
    }
    notice_ = std::move(notice);
    timerFd_ = posix::Fd(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC));
    if (timerFd_.Valid()) {
        timerNotifier_ = new QSocketNotifier(timerFd_.Get(), QSocketNotifier::Read);
        QObject::connect(timerNotifier_, &QSocketNotifier::activated, this,
                         &DateChangeWatchQt::TimerReady);
        ArmMidnight();
    }
    // The zone file is usually a link that is replaced, not written: watch its folder for
    // its name, as the link is created, moved in, written or removed.
    inotifyFd_ = posix::Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (inotifyFd_.Valid() &&
        inotify_add_watch(inotifyFd_.Get(), zoneFolder_.c_str(),
                          IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_ATTRIB) >= 0) {
        zoneNotifier_ = new QSocketNotifier(inotifyFd_.Get(), QSocketNotifier::Read);
        QObject::connect(zoneNotifier_, &QSocketNotifier::activated, this,
                         &DateChangeWatchQt::ZoneReady);
    }
    QTimer::singleShot(kBusDelayMs, this,
                       [this] { busThread_ = std::thread([this] { ConnectBus(); }); });
}

void DateChangeWatchQt::ArmMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double toMidnight = std::max(0.0, CurrentClock().SecondsToNextMidnight());
    const int64_t at = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec +
                       std::llround(toMidnight * 1e9) + kPastMidnightNs;
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(at / 1'000'000'000);
    expiry.it_value.tv_nsec = static_cast<long>(at % 1'000'000'000);
    // Cancelled when the clock is set, which is a notice of its own.
    timerfd_settime(timerFd_.Get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr);
}

void DateChangeWatchQt::TimerReady() {
    uint64_t expirations = 0;
    const ssize_t got = read(timerFd_.Get(), &expirations, sizeof expirations);
    if (got < 0 && errno != ECANCELED) {
        return; // nothing to read after all
    }
    // Midnight (got the count) or a set clock (ECANCELED): either way the date may be new.
    Notice();
}

void DateChangeWatchQt::ZoneReady() {
    alignas(inotify_event) char buffer[4096];
    bool zone = false;
    ssize_t got;
    while ((got = read(inotifyFd_.Get(), buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_Q_OVERFLOW) != 0 ||
                (event->len > 0 && zoneName_ == event->name)) {
                zone = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (zone) {
        tzset(); // the local time functions read the zone again only when asked
        Notice();
    }
}

void DateChangeWatchQt::ConnectBus() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return;
    }
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                this, SLOT(OnPrepareForSleep(bool)));
}

void DateChangeWatchQt::OnPrepareForSleep(bool start) {
    if (!start) {
        Notice();
    }
}

void DateChangeWatchQt::Notice() {
    if (notice_) {
        notice_();
    }
    // Every notice may move the next midnight (a new day, a set clock, another zone), and a
    // set clock has cancelled the timer.
    if (timerFd_.Valid()) {
        ArmMidnight();
    }
}

std::unique_ptr<DateChangeWatch> MakeLinuxDateChangeWatch(std::string zoneFile) {
    return std::make_unique<DateChangeWatchQt>(std::move(zoneFile));
}

std::unique_ptr<DateChangeWatch> MakeLinuxDateChangeWatch() {
    return MakeLinuxDateChangeWatch("/etc/localtime");
}

namespace {
using Seam = ServiceSeam<DateChangeWatch, MakeLinuxDateChangeWatch>;
} // namespace

DateChangeWatch& CurrentDateChangeWatch() {
    return Seam::Current();
}

void SetDateChangeWatch(DateChangeWatch* watch) {
    Seam::Set(watch);
}

} // namespace platform
