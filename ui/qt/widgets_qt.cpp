// The widget subclasses behind controls and forms: picture areas, frames and check boxes drawn
// and toggled the classic way, slim drop-down lists, and a form's window and client area.
#include "ui/qt/convert_qt_p.h"
#include "ui/qt/draw_surface_qt_p.h"
#include "ui/qt/form_qt_p.h"
#include "ui/qt/toolkit_qt_p.h"
#include "ui/qt/widgets_qt_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyleOptionComplex>
#include <QTimer>

#include <algorithm>

namespace ui::qt {

// ---- Picture areas

SurfaceWidget::SurfaceWidget(QWidget* parent, std::shared_ptr<Surface> drawn)
    : QFrame(parent),
      surface(drawn != nullptr ? std::move(drawn) : std::make_shared<Surface>(this)) {
    surface->widget = this;
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        surface->Paint(p);
    }
    QFrame::paintEvent(event);
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (surface->Drawn()) {
        surface->Fit();
    }
}

// ---- Frames

FrameWidget::FrameWidget(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

// Style-drawn group boxes put the border below the caption instead, into the room the design
// gives the frame's first row of controls.
void FrameWidget::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int top = metrics.height() / 2 - 1;
    const int w = width();
    const int h = height();
    painter.setPen(ToQColor(SystemColor(COLOR_BTNHIGHLIGHT)));
    painter.drawRect(1, top + 1, w - 2, h - top - 2);
    painter.setPen(ToQColor(SystemColor(COLOR_BTNSHADOW)));
    painter.drawRect(0, top, w - 2, h - top - 2);
    const QString caption = title();
    if (caption.isEmpty()) {
        return;
    }
    constexpr int kIndent = 7; // pixels from the frame's left edge to the caption
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
    QRect text =
        metrics.boundingRect(QRect(kIndent, 0, std::max(0, w - 2 * kIndent), h), flags, caption);
    text.setTop(0);
    text.setHeight(metrics.height());
    painter.fillRect(text.adjusted(-1, 0, 1, 0), palette().color(QPalette::Window));
    style()->drawItemText(&painter, text, flags, palette(), isEnabled(), caption,
                          QPalette::WindowText);
}

// ---- Check boxes

void CheckWidget::nextCheckState() {
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

// ---- Drop-down lists

namespace {

// Drop-down lists as narrow as the classic ones (855 twips for "31日" at 12 points): a slim
// arrow and little padding, drawn by the application's own style otherwise.
class SlimComboStyle : public QProxyStyle {
public:
    SlimComboStyle() : QProxyStyle(BaseStyleName()) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const SharedPalette shared(option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const SharedPalette shared(option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const SharedPalette shared(option);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (control != CC_ComboBox) {
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
        const QRect r = option->rect;
        const int arrow = std::min(16, r.width() / 3);
        switch (sub) {
        case SC_ComboBoxArrow:
            return visualRect(option->direction, r,
                              QRect(r.right() - arrow - 1, r.top() + 2, arrow, r.height() - 4));
        case SC_ComboBoxEditField:
            return visualRect(
                option->direction, r,
                QRect(r.left() + 3, r.top() + 2, r.width() - arrow - 6, r.height() - 4));
        default:
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
    }
};

} // namespace

QStyle* SlimCombos() {
    static QStyle* style = [] {
        auto* s = new SlimComboStyle;
        s->setParent(qApp); // goes with the application
        return s;
    }();
    return style;
}

// ---- A form's window and client area

FormWindow::FormWindow(FormPeer& owner) : QWidget(nullptr), peer(owner) {}

bool FormWindow::event(QEvent* event) {
    // A window that a modal child of its own blocks and that the window manager activates all
    // the same (its task bar entry, a window switcher) hands the activation to that child,
    // minimised or not: the child is what the user has to answer.
    // Restored by the window manager (its task bar entry, a dock, an overview): a minimised
    // window is never the active one.
    if (event->type() == QEvent::WindowActivate) {
        peer.Unminimised();
    }
    // A window whose design has no maximise button never takes the maximised state, however
    // it was asked (Qt's own title bars on Wayland offer the button on every window, and some
    // window managers have a key for it): it keeps its size and place.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) &&
        !(peer.form.DesignRow().ControlBox && peer.form.DesignRow().MaxButton)) {
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMaximized) {
                setWindowState(windowState() & ~Qt::WindowMaximized);
            }
        });
    }
    if (event->type() == QEvent::WindowActivate && !peer.dead) {
        if (QWidget* front = peer.Front(); front != this) {
            QTimer::singleShot(0, front, [front] { BringToFront(front); });
        }
    }
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The window goes only through Unload; the close box asks for it.
    event->ignore();
    if (!peer.dead) {
        peer.CloseRequested();
    }
}

void FormWindow::showEvent(QShowEvent* event) {
    // Qt sends the show event before it maps the window, so the menu bar and the icon are
    // there at the map, however the window came to be shown.
    peer.RealiseMenuBar();
    peer.GiveIcon();
    QWidget::showEvent(event);
}

ClientWidget::ClientWidget(FormPeer& owner, QWidget* parent)
    : QWidget(parent), peer(owner), surface(this) {
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    surface.Paint(painter);
}

void ClientWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (surface.Drawn()) {
        surface.Fit();
    }
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!peer.dead) {
        peer.form.RaiseMouseMove(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()),
                                 ToTwips(event->position().x()), ToTwips(event->position().y()));
    }
    QWidget::mouseMoveEvent(event);
}

} // namespace ui::qt
