// The persistent drawing of a picture area or a form's client area on Qt (ui/peer.h's
// SurfacePeer realised).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/text.h"
#include "ui/design.h"
#include "ui/draw_surface.h"
#include "ui/peer.h"

class QPainter;

namespace ui::qt {

// The persistent drawing of a picture area or a form's client area, with its drawing state:
// kept as steps while they can be painted as they are, on an image otherwise.
class Surface final : public SurfacePeer {
public:
    // OWNER nullptr: a picture area whose widget is not built yet, its inner area INNER.
    explicit Surface(QWidget* owner, QRect inner = QRect());
    QWidget* widget;
    QImage image;
    QFont font;

    QRect Inner() const;
    float ScaleWidth() const override;
    float ScaleHeight() const override;
    float TextWidth(const core::Text& text) const override;
    float TextHeight(const core::Text& text) const override;
    void Cls() override;
    void Print(const core::Text& text) override;
    void Line(float x1, float y1, float x2, float y2, Color color) override;
    void Box(float x1, float y1, float x2, float y2, Color color, bool filled) override;
    // Keeps the image as large as the inner area, keeping what was drawn.
    void Fit();
    void Paint(QPainter& painter);
    // Whether anything was drawn (the image, or drawing kept as steps).
    bool Drawn() const { return !image.isNull() || !steps_.empty(); }
    // The image with everything drawn so far; made from the steps, the surface keeps it.
    const QImage& Image();

private:
    // One drawing call with every value worked out as at the call: the canvas the image had
    // then (its size and the colour a grown part is filled with) and what it draws, at the
    // canvas's own coordinates.
    struct Step {
        QSize canvas;
        QColor fill;
        // Whether painting it onto a widget gives the pixels it gives on the image: a fill,
        // and lines and boxes along the axes in the copy pen. Not text: on a widget Qt draws
        // it in the font's own glyph format (sub-pixel where the desktop asks for it), on an
        // image in grey levels. Not a slanted line: Qt clips it to the whole target's bounds
        // before stepping along it, so its pixels depend on the target. Not the not-xor pen,
        // which reads what is under it.
        bool direct;
        std::function<void(QPainter&)> draw; // empty: the canvas alone (Fit)
    };
    double UnitsPerPixelX() const;
    double UnitsPerPixelY() const;
    QPointF ToPixel(float x, float y) const;
    QSize Canvas() const;
    // Drawing is kept as steps while the surface has no image: until it is first shown
    // (no image and no text rasterised for a window nobody sees), and after that as long as
    // every step can be painted straight onto the widget (a client area with a line or two
    // under its menu bar needs no image of its own). Otherwise the steps are replayed onto
    // the image, which then keeps everything drawn from there on.
    void Draw(bool direct, std::function<void(QPainter&)> draw);
    // Whether the steps alone give the image's pixels, painted onto PAINTER (nullptr: onto
    // the widget, at the next paint) within the inner area INNER.
    bool PaintsSteps(const QPainter* painter, QRect inner) const;
    void Replay();
    // Asks the widget, once there is one, to paint what was drawn.
    void Repaint();
    void FitTo(QSize size, const QColor& fill);
    std::vector<Step> steps_;
    QRect inner_; // while there is no widget
};

} // namespace ui::qt
