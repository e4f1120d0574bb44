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

const int64_t staticNs = NowNs();
int64_t appNs = 0;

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
        if (!reported_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto* w = static_cast<QWidget*>(watched);
            const bool tray = IsTrayIconWindow(w);
            if (!tray || !AnyOtherWindowVisible()) {
                reported_ = true;
                // Report once the whole paint pass (children and the flush) is done.
                const char* kind = tray ? "tray" : "window";
                QMetaObject::invokeMethod(
                    qApp, [kind] { Report(kind); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    static void Report(const char* kind) {
        char line[160];
        const int n =
            std::snprintf(line, sizeof line, "sora-probe kind=%s static=%lld app=%lld paint=%lld\n",
                          kind, static_cast<long long>(staticNs), static_cast<long long>(appNs),
                          static_cast<long long>(NowNs()));
        if (n > 0 && write(STDOUT_FILENO, line, static_cast<size_t>(n)) < 0) {
            std::_Exit(3);
        }
        std::_Exit(0);
    }
    bool reported_ = false;
};

void InstallProbe() {
    appNs = NowNs();
    qApp->installEventFilter(new PaintWatcher);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
