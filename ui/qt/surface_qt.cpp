// Units, colours, fonts and the persistent drawing image of picture areas and forms.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "ui/qt/peer.h"
#include "ui/services.h"

namespace ui::qt {

int ToPixels(float twips) {
    return static_cast<int>(std::lround(twips / Screen::TwipsPerPixelX()));
}

float ToTwips(double pixels) {
    return static_cast<float>(pixels * Screen::TwipsPerPixelX());
}

QColor ToQColor(Color color) {
    if ((color & 0x80000000u) == 0) {
        return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                      static_cast<int>((color >> 16) & 0xFF));
    }
    // System colours follow the application palette, so the windows match the desktop.
    const QPalette p = QApplication::palette();
    switch (color & 0xFF) {
    case 0:  // scroll bar
    case 15: // button face
        return p.color(QPalette::Button);
    case 1: // desktop
    case 4: // menu
    case 10:
    case 11:
        return p.color(QPalette::Window);
    case 2:  // active caption
    case 13: // highlight
        return p.color(QPalette::Highlight);
    case 3:  // inactive caption
    case 12: // application workspace
    case 16: // button shadow
        return p.color(QPalette::Dark);
    case 5: // window
        return p.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3-D dark shadow
        return p.color(QPalette::Shadow);
    case 7: // menu text
        return p.color(QPalette::WindowText);
    case 8: // window text
        return p.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return p.color(QPalette::HighlightedText);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 19: // inactive caption text
        return p.color(QPalette::Disabled, QPalette::WindowText);
    case 20: // button highlight
        return p.color(QPalette::Light);
    case 22: // 3-D light
        return p.color(QPalette::Midlight);
    case 23: // tooltip text
        return p.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Window);
    }
}

namespace {

// The windows ask for the classic Japanese families by name ("ＭＳ Ｐゴシック") and the toolkit
// registers installed substitutes for them. A family the font database lacks sends every font
// request through a search of the substitutes and the fallbacks first (milliseconds at
// start-up), so a font asks for the first installed substitute itself, and reads back by the
// name the windows gave it.
struct FamilyNames {
    QHash<QString, QString> installedFor;
    QHash<QString, QString> classicOf;
};

FamilyNames& Families() {
    static FamilyNames names;
    return names;
}

QString InstalledFamily(const QString& name) {
    FamilyNames& names = Families();
    const auto known = names.installedFor.constFind(name);
    if (known != names.installedFor.constEnd()) {
        return *known;
    }
    QString installed = name;
    for (const QString& s : QFont::substitutes(name)) {
        if (QFontDatabase::hasFamily(s)) {
            installed = s;
            break;
        }
    }
    names.installedFor.insert(name, installed);
    if (installed != name) {
        names.classicOf.insert(installed, name);
    }
    return installed;
}

} // namespace

QFont ToQFont(const Font& font) {
    QFont f(InstalledFamily(QString::fromStdU16String(font.Name)));
    f.setPointSizeF(font.Size > 0 ? font.Size : 9.0);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    return f;
}

Font FromQFont(const QFont& font) {
    Font f;
    f.Name = Families().classicOf.value(font.family(), font.family()).toStdU16String();
    f.Size = static_cast<float>(font.pointSizeF());
    f.Bold = font.bold();
    f.Italic = font.italic();
    f.Underline = font.underline();
    return f;
}

Surface::Surface(QWidget* w) : widget(w) {}

QRect Surface::Inner() const {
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

void Surface::SetScaleWidth(float value) {
    scaleWidth = value;
}

void Surface::SetScaleHeight(float value) {
    scaleHeight = value;
}

double Surface::UnitsPerPixelX() const {
    const int w = Inner().width();
    return scaleWidth > 0 && w > 0 ? scaleWidth / w : Screen::TwipsPerPixelX();
}

double Surface::UnitsPerPixelY() const {
    const int h = Inner().height();
    return scaleHeight > 0 && h > 0 ? scaleHeight / h : Screen::TwipsPerPixelY();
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

void Surface::Fit() {
    const QSize size = Inner().size().expandedTo(QSize(1, 1));
    if (image.size() == size) {
        return;
    }
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(ToQColor(back));
    if (!image.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image);
    }
    image = grown;
}

void Surface::Cls() {
    Fit();
    image.fill(ToQColor(back));
    currentX = 0;
    currentY = 0;
    widget->update();
}

void Surface::Print(const core::Text& text) {
    Fit();
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(ToQColor(fore));
        const QFontMetricsF m(font);
        const QPointF at = ToPixel(currentX, currentY);
        p.drawText(QPointF(at.x(), at.y() + m.ascent()), QString::fromStdU16String(text));
    }
    const float height = TextHeight(u"");
    currentX = 0;
    currentY += height;
    widget->update();
}

namespace {
void UseDrawMode(QPainter& p, int32_t drawMode) {
    if (drawMode == vbNotXorPen) {
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    }
}
} // namespace

void Surface::Line(float x1, float y1, float x2, float y2, Color color) {
    Fit();
    {
        QPainter p(&image);
        UseDrawMode(p, drawMode);
        p.setPen(QPen(ToQColor(color), 0));
        const QPointF a = ToPixel(x1, y1);
        const QPointF b = ToPixel(x2, y2);
        p.drawLine(a.toPoint(), b.toPoint());
    }
    currentX = x2;
    currentY = y2;
    widget->update();
}

void Surface::Box(float x1, float y1, float x2, float y2, Color color, bool filled) {
    Fit();
    {
        QPainter p(&image);
        UseDrawMode(p, drawMode);
        const QPoint a = ToPixel(x1, y1).toPoint();
        const QPoint b = ToPixel(x2, y2).toPoint();
        // Like the system's rectangles: the right and bottom edges are not painted.
        const QPoint tl(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
        const QSize size(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        if (filled) {
            p.fillRect(QRect(tl, size), ToQColor(color));
        } else if (!size.isEmpty()) {
            p.setPen(QPen(ToQColor(color), 0));
            p.drawRect(QRect(tl, size - QSize(1, 1)));
        }
    }
    currentX = x2;
    currentY = y2;
    widget->update();
}

void Surface::Paint(QPainter& painter) {
    // Nothing drawn yet: the background is the widget's own, no image is made.
    if (!image.isNull()) {
        Fit();
        painter.drawImage(Inner().topLeft(), image);
    }
}

SurfaceWidget::SurfaceWidget(QWidget* parent) : QFrame(parent), surface(this) {}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        surface.Paint(p);
    }
    QFrame::paintEvent(event);
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (!surface.image.isNull()) {
        surface.Fit();
    }
}

} // namespace ui::qt
