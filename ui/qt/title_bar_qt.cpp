/*
 * Decides once per process whether windows need a title bar drawn by the program, and implements
 * that bar as a child widget of the window it serves. The bar keeps no copy of the window's title,
 * icon or state: it reads them from the window when painting, and an event filter on the window
 * triggers the repaints. Button visibility flows from SetButtons and the window's size limits
 * through Update, which then has Place lay out what is left showing. Painting repeats the same
 * right-to-left walk, so the title ends where the buttons begin.
 */
#include "ui/qt/title_bar_qt_p.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWindow>

#include <cstdlib>

#include "platform/wayland_session.h"

namespace ui::qt {

namespace {

// Empty means no override, so detection decides.
std::optional<bool>& ForTesting() {
    static std::optional<bool> own;
    return own;
}

constexpr int kHeight = 26;
constexpr int kButton = 22;
constexpr int kMargin = 4;
constexpr int kIcon = 16;

enum class Glyph { Minimise, Maximise, Close };

// A flat button that draws its glyph in the bar's text colour.
class BarButton : public QToolButton {
public:
    BarButton(Glyph glyph, const char* name, QWidget* parent) : QToolButton(parent), glyph_(glyph) {
        setObjectName(QString::fromLatin1(name));
        setAutoRaise(true);
        // A click must not take the keyboard focus from the control being edited.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(kButton, kButton);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::WindowText));
        pen.setWidthF(1.5);
        p.setPen(pen);
        // Leaves an 8 by 8 area in the middle of the 22 pixel button.
        const QRectF r = QRectF(rect()).adjusted(7, 7, -7, -7);
        switch (glyph_) {
        case Glyph::Minimise:
            p.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        case Glyph::Maximise:
            p.drawRect(r);
            break;
        case Glyph::Close:
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.topRight());
            break;
        }
    }

private:
    Glyph glyph_;
};

} // namespace

// The override is looked at on every call, but the detected answer is kept from the first call
// that needs it, so the application object must exist by then.
bool OwnTitleBars() {
    if (ForTesting()) {
        return *ForTesting();
    }
    static const bool own = [] {
        if (QGuiApplication::platformName() != QLatin1String("wayland")) {
            return false;
        }
        // The user asked Qt for no decorations at all.
        if (const char* off = std::getenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
            off != nullptr && *off != '\0' && *off != '0') {
            return false;
        }
        return !platform::wayland::CompositorDrawsDecorations();
    }();
    return own;
}

void SetOwnTitleBarsForTesting(std::optional<bool> own) {
    ForTesting() = own;
}

TitleBar::TitleBar(QWidget* window)
    : QWidget(window), window_(window), minimise_(new BarButton(Glyph::Minimise, "minimise", this)),
      maximise_(new BarButton(Glyph::Maximise, "maximise", this)),
      close_(new BarButton(Glyph::Close, "close", this)) {
    setObjectName(QStringLiteral("titleBar"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Window).darker(112));
    setPalette(pal);
    // Adding the flag keeps a maximised state, while the maximise button flips its own flag and so
    // also restores.
    connect(minimise_, &QToolButton::clicked,
            [this] { window_->setWindowState(window_->windowState() | Qt::WindowMinimized); });
    connect(maximise_, &QToolButton::clicked,
            [this] { window_->setWindowState(window_->windowState() ^ Qt::WindowMaximized); });
    // As the window manager's close: the window's close event decides what it means.
    connect(close_, &QToolButton::clicked, [this] { window_->close(); });
    window_->installEventFilter(this);
    Update();
}

int TitleBar::BarHeight() {
    return kHeight;
}

// Equal minimum and maximum sizes mean a fixed size; a window fixed in one direction only still
// counts as maximisable.
bool TitleBar::Maximisable() const {
    return maximiseOffered_ && window_->minimumSize() != window_->maximumSize();
}

void TitleBar::SetButtons(bool minimise, bool maximise, bool close) {
    minimiseOffered_ = minimise;
    maximiseOffered_ = maximise;
    closeOffered_ = close;
    Update();
}

// Visibility is set before Place, which gives hidden buttons no room.
void TitleBar::Update() {
    minimise_->setVisible(minimiseOffered_);
    maximise_->setVisible(Maximisable());
    close_->setVisible(closeOffered_);
    Place();
    update();
}

void TitleBar::Place() {
    int right = width() - kMargin;
    for (QToolButton* b : {close_, maximise_, minimise_}) {
        // isHidden tells only of an explicit hide, so the layout is right even before the window
        // is shown, when isVisible would be false for every button. With all three at width 200,
        // the left edges are 174, 152 and 130.
        if (!b->isHidden()) {
            right -= kButton;
            b->move(right, (height() - kButton) / 2);
        }
    }
}

void TitleBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::ActivationChange:
            update();
            break;
        case QEvent::Resize:
            // A fixed size set or lifted changes whether the window can be maximised.
            Update();
            break;
        default:
            break;
        }
    }
    // The base returns false, so the window still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void TitleBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    int left = kMargin;
    const QIcon icon = window_->windowIcon();
    if (!icon.isNull()) {
        icon.paint(&p, QRect(left, (height() - kIcon) / 2, kIcon, kIcon));
        left += kIcon + kMargin;
    }
    int right = width() - kMargin;
    for (const QToolButton* b : {close_, maximise_, minimise_}) {
        if (!b->isHidden()) {
            right -= kButton;
        }
    }
    p.setPen(palette().color(window_->isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                             QPalette::WindowText));
    // At width 200 with an icon and three buttons, left is 24 and right is 130, giving the title
    // 102 pixels before it is elided.
    const QRect text(left, 0, right - kMargin - left, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(window_->windowTitle(), Qt::ElideRight, text.width()));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    // Dragged by the compositor, as it drags any window by its title bar.
    if (event->button() == Qt::LeftButton && window_->windowHandle() != nullptr) {
        window_->windowHandle()->startSystemMove();
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Maximisable()) {
        window_->setWindowState(window_->windowState() ^ Qt::WindowMaximized);
    }
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace ui::qt
