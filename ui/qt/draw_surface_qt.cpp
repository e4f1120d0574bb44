// Drawing surfaces on Qt: the persistent image of picture areas and forms.
#include "ui/qt/draw_surface_qt_p.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/draw_surface.h"
#include "ui/qt/convert_qt_p.h"
#include "ui/services.h"

namespace ui::qt {

// Turns drawing calls given in the surface's units into pixel painting that survives repaints.
// Cls, Print, Line and Box fix their pixels, font and colours at the call and hand Draw a closure,
// which is queued as a step while there is no image and painted on the image after that. Paint
// runs the steps on the widget where PaintsSteps allows it; otherwise Replay moves them onto the
// image. That change is one way: once the image exists, nothing is queued again.
Surface::Surface(QWidget* owner, QRect inner) : widget(owner), inner_(inner) {}

QRect Surface::Inner() const {
    if (widget == nullptr) {
        return inner_;
    }
    if (auto* frame = dynamic_cast<QFrame*>(widget)) {
        return frame->contentsRect();
    }
    return widget->rect();
}

float Surface::ScaleWidth() const {
    return scaleWidth > 0 ? scaleWidth : ToTwips(Inner().width());
}

float Surface::ScaleHeight() const {
    return scaleHeight > 0 ? scaleHeight : ToTwips(Inner().height());
}

// A scale of 100 over 200 pixels gives 0.5 units a pixel, so ToPixel puts x = 10 at pixel 20.
// Without a positive scale or width the unit is the twip, which also avoids dividing by zero.
double Surface::UnitsPerPixelX() const {
    const int w = Inner().width();
    return scaleWidth > 0 && w > 0 ? scaleWidth / static_cast<float>(w) : Screen::TwipsPerPixelX();
}

double Surface::UnitsPerPixelY() const {
    const int h = Inner().height();
    return scaleHeight > 0 && h > 0 ? scaleHeight / static_cast<float>(h)
                                    : Screen::TwipsPerPixelY();
}

QPointF Surface::ToPixel(float x, float y) const {
    return QPointF(std::round(x / UnitsPerPixelX()), std::round(y / UnitsPerPixelY()));
}

float Surface::TextWidth(const core::Text& text) const {
    const QFontMetricsF m(font);
    double widest = 0;
    for (const QString& line : ToQString(text).split(u'\n')) {
        QString l = line;
        l.remove(u'\r');
        widest = std::max(widest, m.horizontalAdvance(l));
    }
    return static_cast<float>(widest * UnitsPerPixelX());
}

// Line feeds plus one, so an empty text is still one line high; Print relies on that to advance.
float Surface::TextHeight(const core::Text& text) const {
    const QFontMetricsF m(font);
    const auto lines = std::max<qsizetype>(1, ToQString(text).count(u'\n') + 1);
    return static_cast<float>(m.height() * static_cast<double>(lines) * UnitsPerPixelY());
}

// At least 1 by 1, because an empty QImage is null and Draw would take it for an image not made
// yet.
QSize Surface::Canvas() const {
    return Inner().size().expandedTo(QSize(1, 1));
}

namespace {
// Steps painted straight onto a widget: past this many, one image is cheaper to paint.
constexpr size_t kMaxSteps = 64;
} // namespace

void Surface::Draw(bool direct, std::function<void(QPainter&)> draw) {
    if (image.isNull()) {
        steps_.push_back({Canvas(), ToQColor(back), direct, std::move(draw)});
        // A hidden or unbuilt widget lets every step wait, direct or not; Paint or Image settles
        // them later.
        if (widget == nullptr || !widget->isVisible() || PaintsSteps(nullptr, Inner())) {
            return;
        }
        // The step just queued is replayed with the others, so the drawing must not be run again
        // here.
        Replay();
        return;
    }
    FitTo(Canvas(), ToQColor(back));
    if (draw) {
        QPainter p(&image);
        draw(p);
    }
}

bool Surface::PaintsSteps(const QPainter* painter, QRect inner) const {
    // 64 steps still pass, a 65th does not. The size must match too, since a resize fills or crops
    // the image in a way the steps alone would not show.
    if (steps_.empty() || steps_.size() > kMaxSteps || inner.size() != steps_.front().canvas) {
        return false;
    }
    if (painter != nullptr) {
        // At another pixel ratio, or scaled, the image is stretched when it is painted.
        const QTransform& t = painter->deviceTransform();
        if (painter->device()->devicePixelRatio() != 1 || t.type() > QTransform::TxTranslate ||
            t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy())) {
            return false;
        }
    }
    return std::all_of(steps_.begin(), steps_.end(), [&](const Step& s) {
        return s.direct && s.canvas == steps_.front().canvas;
    });
}

void Surface::Repaint() {
    if (widget != nullptr) {
        widget->update();
    }
}

void Surface::Replay() {
    std::vector<Step> steps;
    // Emptied before replaying, so a second call finds nothing to do and no step is painted twice.
    steps.swap(steps_);
    for (const Step& s : steps) {
        FitTo(s.canvas, s.fill);
        if (s.draw) {
            QPainter p(&image);
            s.draw(p);
        }
    }
}

// Still a null image if nothing was ever drawn.
const QImage& Surface::Image() {
    Replay();
    return image;
}

// Growing from 200 to 300 pixels wide fills the 100 new columns with the given colour; shrinking
// crops, and what lay outside is gone.
void Surface::FitTo(QSize size, const QColor& fill) {
    if (image.size() == size) {
        return;
    }
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(fill);
    if (!image.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image);
    }
    image = grown;
}

void Surface::Fit() {
    // Steps already on a canvas of this size: it would not grow.
    if (image.isNull() && !steps_.empty() && steps_.back().canvas == Canvas()) {
        return;
    }
    Draw(true, {});
}

void Surface::Cls() {
    // The fill covers whatever was drawn before it, which need not be kept.
    if (image.isNull()) {
        steps_.clear();
    }
    // Colour and size are captured now, as the step may run after either has changed.
    Draw(true, [fill = ToQColor(back), canvas = Canvas()](QPainter& p) {
        p.fillRect(QRect(QPoint(0, 0), canvas), fill);
    });
    currentX = 0;
    currentY = 0;
    Repaint();
}

void Surface::Print(const core::Text& text) {
    const QPointF at = ToPixel(currentX, currentY);
    Draw(false, [at, f = font, pen = ToQColor(fore), t = ToQString(text)](QPainter& p) {
        p.setFont(f);
        p.setPen(pen);
        const QFontMetricsF m(f);
        // drawText takes the baseline, so the ascent is added to the top of the line.
        p.drawText(QPointF(at.x(), at.y() + m.ascent()), t);
    });
    const float height = TextHeight(u"");
    currentX = 0;
    currentY += height;
    Repaint();
}

namespace {
void UseDrawMode(QPainter& p, int32_t drawMode) {
    if (drawMode == vbNotXorPen) {
        // Drawing the same shape twice in this mode restores the pixels underneath.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    }
}
} // namespace

void Surface::Line(float x1, float y1, float x2, float y2, Color color) {
    const QPoint a = ToPixel(x1, y1).toPoint();
    const QPoint b = ToPixel(x2, y2).toPoint();
    const bool direct = drawMode != vbNotXorPen && (a.x() == b.x() || a.y() == b.y());
    Draw(direct, [a, b, mode = drawMode, pen = ToQColor(color)](QPainter& p) {
        UseDrawMode(p, mode);
        p.setPen(QPen(pen, 0));
        p.drawLine(a, b);
    });
    // Kept in unrounded units, so lines chained from here gather no rounding error.
    currentX = x2;
    currentY = y2;
    Repaint();
}

void Surface::Box(float x1, float y1, float x2, float y2, Color color, bool filled) {
    const QPoint a = ToPixel(x1, y1).toPoint();
    const QPoint b = ToPixel(x2, y2).toPoint();
    Draw(drawMode != vbNotXorPen,
         [a, b, filled, mode = drawMode, c = ToQColor(color)](QPainter& p) {
             UseDrawMode(p, mode);
             // Like the system's rectangles: the right and bottom edges are not painted.
             const QPoint tl(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
             const QSize size(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
             if (filled) {
                 p.fillRect(QRect(tl, size), c);
             } else if (!size.isEmpty()) {
                 p.setPen(QPen(c, 0));
                 p.setBrush(Qt::NoBrush);
                 // An outline reaches one pixel beyond its rectangle's size. From 10,10 to 20,15
                 // the size is 10 by 5, and drawing 9 by 4 covers the same pixels as the filled
                 // box.
                 p.drawRect(QRect(tl, size - QSize(1, 1)));
             }
         });
    currentX = x2;
    currentY = y2;
    Repaint();
}

void Surface::Paint(QPainter& painter) {
    // Nothing drawn yet: the background is the widget's own, no image is made.
    if (!Drawn()) {
        return;
    }
    const QRect inner = Inner();
    if (image.isNull() && PaintsSteps(&painter, inner)) {
        // The canvas the image would have had, then each step as it would have run on it.
        painter.save();
        // Cuts off what the image's edges would have cut, keeping steps off the widget's border.
        painter.setClipRect(inner, Qt::IntersectClip);
        painter.translate(inner.topLeft());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRect(QPoint(0, 0), inner.size()), steps_.front().fill);
        for (const Step& s : steps_) {
            if (s.draw) {
                // Each step starts from a clean painter state, as on the image, so no pen, font or
                // mode leaks into the next.
                painter.save();
                s.draw(painter);
                painter.restore();
            }
        }
        painter.restore();
        return;
    }
    Replay();
    // The widget may have been resized since the last drawing.
    FitTo(Canvas(), ToQColor(back));
    painter.drawImage(inner.topLeft(), image);
}

} // namespace ui::qt
