// Drawing surfaces on Qt: the persistent image of picture areas and forms with its drawing
// state, and the surface members forms and picture areas share.
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/draw_surface.h"
#include "ui/qt/toolkit_p.h"
#include "ui/services.h"

namespace ui::qt {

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
    for (const QString& line : QString::fromStdU16String(text).split(u'\n')) {
        QString l = line;
        l.remove(u'\r');
        widest = std::max(widest, m.horizontalAdvance(l));
    }
    return static_cast<float>(widest * UnitsPerPixelX());
}

float Surface::TextHeight(const core::Text& text) const {
    const QFontMetricsF m(font);
    const auto lines = std::max<qsizetype>(1, QString::fromStdU16String(text).count(u'\n') + 1);
    return static_cast<float>(m.height() * static_cast<double>(lines) * UnitsPerPixelY());
}

void Surface::Draw(std::function<void()> step) {
    if (image.isNull() && (widget == nullptr || !widget->isVisible())) {
        const QSize size = Inner().size().expandedTo(QSize(1, 1));
        const QColor fill = ToQColor(back);
        recorded_.push_back([this, size, fill, step = std::move(step)] {
            FitTo(size, fill);
            step();
        });
        return;
    }
    Replay();
    FitTo(Inner().size().expandedTo(QSize(1, 1)), ToQColor(back));
    step();
}

void Surface::Repaint() {
    if (widget != nullptr) {
        widget->update();
    }
}

void Surface::Replay() {
    std::vector<std::function<void()>> steps;
    steps.swap(recorded_);
    for (const auto& step : steps) {
        step();
    }
}

const QImage& Surface::Image() {
    Replay();
    return image;
}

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
    Draw([] {});
}

void Surface::Cls() {
    const QColor fill = ToQColor(back);
    Draw([this, fill] { image.fill(fill); });
    currentX = 0;
    currentY = 0;
    Repaint();
}

void Surface::Print(const core::Text& text) {
    const QPointF at = ToPixel(currentX, currentY);
    Draw([this, at, f = font, pen = ToQColor(fore), t = QString::fromStdU16String(text)] {
        QPainter p(&image);
        p.setFont(f);
        p.setPen(pen);
        const QFontMetricsF m(f);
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
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    }
}
} // namespace

void Surface::Line(float x1, float y1, float x2, float y2, Color color) {
    const QPoint a = ToPixel(x1, y1).toPoint();
    const QPoint b = ToPixel(x2, y2).toPoint();
    Draw([this, a, b, mode = drawMode, pen = ToQColor(color)] {
        QPainter p(&image);
        UseDrawMode(p, mode);
        p.setPen(QPen(pen, 0));
        p.drawLine(a, b);
    });
    currentX = x2;
    currentY = y2;
    Repaint();
}

void Surface::Box(float x1, float y1, float x2, float y2, Color color, bool filled) {
    const QPoint a = ToPixel(x1, y1).toPoint();
    const QPoint b = ToPixel(x2, y2).toPoint();
    Draw([this, a, b, filled, mode = drawMode, c = ToQColor(color)] {
        QPainter p(&image);
        UseDrawMode(p, mode);
        // Like the system's rectangles: the right and bottom edges are not painted.
        const QPoint tl(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
        const QSize size(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        if (filled) {
            p.fillRect(QRect(tl, size), c);
        } else if (!size.isEmpty()) {
            p.setPen(QPen(c, 0));
            p.drawRect(QRect(tl, size - QSize(1, 1)));
        }
    });
    currentX = x2;
    currentY = y2;
    Repaint();
}

void Surface::Paint(QPainter& painter) {
    // Nothing drawn yet: the background is the widget's own, no image is made.
    if (Drawn()) {
        Replay();
        FitTo(Inner().size().expandedTo(QSize(1, 1)), ToQColor(back));
        painter.drawImage(Inner().topLeft(), image);
    }
}

} // namespace ui::qt

namespace ui {

void PersistentSurface::Cls() {
    DrawingSurface().Cls();
}
bool PersistentSurface::AutoRedraw() {
    return DrawingSurface().autoRedraw;
}
void PersistentSurface::SetAutoRedraw(bool value) {
    DrawingSurface().autoRedraw = value;
}
float PersistentSurface::ScaleWidth() {
    return DrawingSurface().ScaleWidth();
}
void PersistentSurface::SetScaleWidth(float value) {
    qt::RequireValid(value != 0);
    DrawingSurface().scaleWidth = value;
}
float PersistentSurface::ScaleHeight() {
    return DrawingSurface().ScaleHeight();
}
void PersistentSurface::SetScaleHeight(float value) {
    qt::RequireValid(value != 0);
    DrawingSurface().scaleHeight = value;
}
float PersistentSurface::TextWidth(const core::Text& text) {
    return DrawingSurface().TextWidth(text);
}
float PersistentSurface::TextHeight(const core::Text& text) {
    return DrawingSurface().TextHeight(text);
}
float PersistentSurface::CurrentX() {
    return DrawingSurface().currentX;
}
void PersistentSurface::SetCurrentX(float value) {
    DrawingSurface().currentX = value;
}
float PersistentSurface::CurrentY() {
    return DrawingSurface().currentY;
}
void PersistentSurface::SetCurrentY(float value) {
    DrawingSurface().currentY = value;
}
int32_t PersistentSurface::DrawMode() {
    return DrawingSurface().drawMode;
}
void PersistentSurface::SetDrawMode(int32_t value) {
    DrawingSurface().drawMode = value;
}
void PersistentSurface::Print(const core::Text& text) {
    DrawingSurface().Print(text);
}
void PersistentSurface::Line(float x1, float y1, float x2, float y2, Color color) {
    DrawingSurface().Line(x1, y1, x2, y2, color);
}
void PersistentSurface::Box(float x1, float y1, float x2, float y2, Color color, bool filled) {
    DrawingSurface().Box(x1, y1, x2, y2, color, filled);
}

} // namespace ui
