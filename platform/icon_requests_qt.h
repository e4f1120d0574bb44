// How this Qt release asks an icon engine for its pictures, for the engines that pass a
// request on to a Qt icon: each answers as that icon's own engine would, in every release.
// Qt 6.4 gives scaledPixmap the size in device pixels (the logical size times the scale);
// Qt 6.8 gives the logical size and expects a picture of that size times the scale back.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace platform {

// True when this Qt gives scaledPixmap sizes in device pixels; asked of Qt once, by a request.
bool ScaledPixmapTakesDevicePixels();

// The size this Qt gives scaledPixmap for a picture of the logical size at the scale.
QSize ScaledPixmapRequest(const QSize& logical, qreal scale);

// The picture of that size in device pixels.
QSize DevicePixelsOfRequest(const QSize& requested, qreal scale);

// The icon's own engine's answer to scaledPixmap(size, mode, state, scale) as this Qt asks it.
QPixmap EngineScaledPixmap(const QIcon& icon, const QSize& size, QIcon::Mode mode,
                           QIcon::State state, qreal scale);

// The icon's own engine's answer to actualSize(size, mode, state): for Qt's pixmap icons, the
// size of the picture it gives for that size at a scale of 1.
QSize EngineActualSize(const QIcon& icon, const QSize& size, QIcon::Mode mode, QIcon::State state);

} // namespace platform
