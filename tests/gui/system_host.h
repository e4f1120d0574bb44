// A small form for the system families' GUI tests: a window to own the dialogs, a list box and
// a text box; and a helper that answers the next modal dialog from the test.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "ui/controls.h"
#include "ui/form.h"

namespace system_test {

class FrmHost : public ui::Form {
public:
    FrmHost() : ui::Form({.Caption = u"Host", .Width = 6000, .Height = 4000}) {}
    ui::ListBox LstItems{this, {.Left = 120, .Top = 120, .Width = 1500, .Height = 1500}};
    ui::TextBox TxtNote{this, {.Left = 120, .Top = 1800, .Width = 1500, .Height = 300}};
};

inline FrmHost& Host() {
    return ui::FormInstance<FrmHost>();
}

// Polls for a modal widget and hands it to `act` until `act` says it has answered it, so a
// test can answer a dialog that a call it makes will show. Returns the timer (owned by qApp).
inline QTimer* AnswerModal(std::function<bool(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && act(modal)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}

} // namespace system_test
