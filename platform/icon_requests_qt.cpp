#include "platform/icon_requests_qt.h"

#include <QIconEngine>
#include <QPainter>

#include <cmath>

namespace platform {
namespace {

// Remembers the size of the one request it is asked.
class RequestProbe final : public QIconEngine {
public:
    explicit RequestProbe(QSize* seen) : seen_(seen) {}
    QIconEngine* clone() const override { return new RequestProbe(seen_); }
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QPixmap pixmap(const QSize&, QIcon::Mode, QIcon::State) override { return {}; }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal) override {
        *seen_ = size;
        return {};
    }

private:
    QSize* seen_;
};

} // namespace

bool ScaledPixmapTakesDevicePixels() {
    static const bool device = [] {
        QSize seen;
        const QIcon probe(new RequestProbe(&seen));
        (void)probe.pixmap(QSize(8, 8), 2.0);
        return seen == QSize(16, 16);
    }();
    return device;
}

QSize ScaledPixmapRequest(const QSize& logical, qreal scale) {
    return ScaledPixmapTakesDevicePixels() ? logical * scale : logical;
}

QSize DevicePixelsOfRequest(const QSize& requested, qreal scale) {
    return ScaledPixmapTakesDevicePixels() ? requested : requested * scale;
}

QPixmap EngineScaledPixmap(const QIcon& icon, const QSize& size, QIcon::Mode mode,
                           QIcon::State state, qreal scale) {
    // QIcon::pixmap passes the request on as this Qt asks it, so it is given the logical size
    // the request was made from (the device size divided back, which rounds to it for every
    // scale above 1). The ratio it sets on the picture is the one QIcon sets again after.
    if (!(scale > 1.0)) {
        return icon.pixmap(size, 1.0, mode, state);
    }
    QSize logical = size;
    if (ScaledPixmapTakesDevicePixels()) {
        logical =
            QSize(int(std::lround(size.width() / scale)), int(std::lround(size.height() / scale)));
    }
    return icon.pixmap(logical, scale, mode, state);
}

QSize EngineActualSize(const QIcon& icon, const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon.pixmap(size, 1.0, mode, state).size();
}

} // namespace platform
