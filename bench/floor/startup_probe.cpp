// Start-up probe for the measuring build: linked into an executable, it reports (on standard
// output, one line) the moments of the process's life that the start-up harness compares, and
// ends the process right after the first paint it was waiting for. Nothing calls it: it hooks
// itself into the QApplication constructor, so the measured program's own code is unchanged.
//
// The line: "sora-probe kind=window|tray static=NS app=NS paint=NS" with CLOCK_MONOTONIC
// nanoseconds: static initialisation of this file (the program is loaded), the application
// object constructed, and the first paint finished. kind=window is the first paint of a visible
// window; kind=tray is the first paint of the tray icon while no window is visible (the icon is
// docked and drawn in the tray).
//
// With SORA_PROBE_CLICKS=1 in the environment (the harness's click cases) the process goes on
// after the tray icon's line, which then also names the icon's X window ("icon=ID"), and reports
// each first paint of a window after it was shown: "sora-probe kind=shown press=NS paint=NS
// cpu=NS window=ID", press being the arrival of the last button press on the icon and cpu the
// process's processor time from that press to the end of the paint. It ends after the second.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t CpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

const int64_t staticNs = NowNs();
int64_t appNs = 0;
const bool clicks = [] {
    const char* v = std::getenv("SORA_PROBE_CLICKS");
    return v != nullptr && std::strcmp(v, "1") == 0;
}();
constexpr int kShownReports = 2;

bool IsTrayIconWindow(const QWidget* w) {
    return std::strcmp(w->window()->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

bool AnyOtherWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !IsTrayIconWindow(w)) {
            return true;
        }
    }
    return false;
}

class PaintWatcher final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* w = static_cast<QWidget*>(watched);
        if (clicks) {
            WatchClicks(w, event);
        }
        if (!reported_ && event->type() == QEvent::Paint) {
            const bool tray = IsTrayIconWindow(w);
            if (!tray || !AnyOtherWindowVisible()) {
                reported_ = true;
                // Report once the whole paint pass (children and the flush) is done.
                const char* kind = tray ? "tray" : "window";
                const unsigned long long id = tray ? w->window()->winId() : 0;
                QMetaObject::invokeMethod(
                    qApp, [kind, id] { Report(kind, id); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    static void Write(const char* line, int n) {
        if (n > 0 && write(STDOUT_FILENO, line, static_cast<size_t>(n)) < 0) {
            std::_Exit(3);
        }
    }

    static void Report(const char* kind, unsigned long long icon) {
        char line[200];
        const int n = std::snprintf(
            line, sizeof line, "sora-probe kind=%s static=%lld app=%lld paint=%lld icon=%llu\n",
            kind, static_cast<long long>(staticNs), static_cast<long long>(appNs),
            static_cast<long long>(NowNs()), icon);
        Write(line, n);
        if (!clicks || std::strcmp(kind, "tray") != 0) {
            std::_Exit(0);
        }
    }

    // A window shown after the tray start arms the watch; its first paint is reported.
    void WatchClicks(QWidget* w, QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress && IsTrayIconWindow(w)) {
            pressNs_ = NowNs();
            pressCpuNs_ = CpuNs();
        } else if (event->type() == QEvent::Show && w->isWindow() && !IsTrayIconWindow(w) &&
                   w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
            shown_ = w;
        } else if (event->type() == QEvent::Paint && shown_ != nullptr && w->window() == shown_) {
            const unsigned long long id = shown_->winId();
            shown_ = nullptr;
            QMetaObject::invokeMethod(
                qApp, [this, id] { ReportShown(id); }, Qt::QueuedConnection);
        }
    }

    void ReportShown(unsigned long long window) {
        char line[200];
        const int n = std::snprintf(
            line, sizeof line, "sora-probe kind=shown press=%lld paint=%lld cpu=%lld window=%llu\n",
            static_cast<long long>(pressNs_), static_cast<long long>(NowNs()),
            static_cast<long long>(CpuNs() - pressCpuNs_), window);
        Write(line, n);
        if (++shownReports_ == kShownReports) {
            std::_Exit(0);
        }
    }

    bool reported_ = false;
    QWidget* shown_ = nullptr;
    int64_t pressNs_ = 0;
    int64_t pressCpuNs_ = 0;
    int shownReports_ = 0;
};

void InstallProbe() {
    appNs = NowNs();
    qApp->installEventFilter(new PaintWatcher);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
