// The global services on Qt: screen metrics from the primary screen, the Tab stroke as a real
// key event to the focused widget, and ending the process.
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

#include "ui/services.h"

namespace ui {
namespace {
float TwipsPerPixel(bool horizontal) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi =
        s == nullptr ? 96.0 : (horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY());
    return static_cast<float>(1440.0 / (dpi > 0 ? dpi : 96.0));
}
QSize ScreenSize() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s == nullptr ? QSize(1024, 768) : s->geometry().size();
}
} // namespace

float Screen::TwipsPerPixelX() {
    return TwipsPerPixel(true);
}
float Screen::TwipsPerPixelY() {
    return TwipsPerPixel(false);
}
float Screen::Width() {
    return static_cast<float>(ScreenSize().width()) * TwipsPerPixelX();
}
float Screen::Height() {
    return static_cast<float>(ScreenSize().height()) * TwipsPerPixelY();
}

void SendTab() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
}

void EndProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace ui
