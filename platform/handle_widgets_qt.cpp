/*
 * Looks up native handles among this process's own widgets, after checking for a QApplication.
 */
#include "platform/handle_widgets_p.h"

#include <QApplication>
#include <QWidget>

namespace platform::qt {

QWidget* WidgetOf(HWND hwnd) {
    if (hwnd == 0 || !CanShowWidgets()) {
        return nullptr;
    }
    return QWidget::find(static_cast<WId>(hwnd));
}

bool CanShowWidgets() {
    // The cast yields null for no instance or a plain QGuiApplication.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace platform::qt
