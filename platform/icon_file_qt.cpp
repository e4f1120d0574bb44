#include "platform/icon_file_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QResource>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/icon_pixels_p.h"
#include "platform/icon_requests_qt.h"

namespace platform {
namespace {

// The icons made from folders, by the folder's path, each with what its pictures were when
// read. The event window and the tray icon show the same folder: read once, each picture is
// decoded once. Dropped with the application object, before Qt's image support goes.
struct Made {
    QString pictures;
    QIcon icon;
};
std::map<QString, Made>* made = nullptr;

void DropMade() {
    delete made;
    made = nullptr;
}

QImage Decode(const QString& file) {
    // Read as PNG by name, and by name alone: with the format guessed (QIcon::addFile), or
    // even with the name given but guessing left on, Qt first loads every installed image
    // plugin to ask whether it reads "png", and then reads it with its own reader anyway.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) {
        return {}; // a picture damaged part way may leave a part read
    }
    return image;
}

// A compiled-in picture's pixels as the build decoded them (icon_pixels_p.h), when they are
// there, uncompressed, of the size its header gives and in one of the formats a pixmap keeps
// pixels in: the image reads the program's own data, which never changes while it runs.
// Null otherwise, and always for a file on disk, which may change.
QImage Predecoded(const QString& file, const QSize& size) {
    if (!file.startsWith(QLatin1String(":/"))) {
        return {};
    }
    const QResource pixels(QLatin1String(kIconPixelsRoot) + file.mid(1));
    IconPixelsHeader header{};
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression ||
        pixels.size() < qint64(sizeof header)) {
        return {};
    }
    std::memcpy(&header, pixels.data(), sizeof header);
    const auto format = QImage::Format(header.format);
    if (QSize(int(header.width), int(header.height)) != size ||
        (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32) ||
        header.bytesPerLine != header.width * 4 ||
        pixels.size() - qint64(sizeof header) != qint64(header.bytesPerLine) * header.height) {
        return {};
    }
    const uchar* rows = pixels.data() + sizeof header;
    if (reinterpret_cast<quintptr>(rows) % 4 != 0) {
        return {}; // 32-bit pixels are read as such
    }
    return QImage(rows, size.width(), size.height(), int(header.bytesPerLine), format);
}

// A picture as a pixmap holds it: from its pixels as the build decoded them, when the pixmap
// takes them as they are (on a platform that stores pixels otherwise, the picture itself is
// converted, as it always was), else decoded now.
QPixmap Picture(const QString& file, const QSize& size) {
    const QImage pixels = Predecoded(file, size);
    if (!pixels.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(pixels);
        if (pixmap.toImage().constBits() == pixels.constBits()) {
            return pixmap;
        }
    }
    const QImage image = Decode(file);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// The icon with every picture decoded, as the folder's icon was first made.
QIcon DecodeAll(const std::vector<QString>& files) {
    QIcon icon;
    for (const QString& file : files) {
        const QImage image = Decode(file);
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

// A picture's size as its PNG header gives it, without decoding: the signature, then the
// header chunk with width and height. Invalid when the file is no PNG (Qt's reader would
// refuse it as well).
QSize HeaderSize(const QString& file) {
    static constexpr char png[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    unsigned char head[24];
    if (f.read(reinterpret_cast<char*>(head), sizeof head) != qint64(sizeof head) ||
        std::memcmp(head, png, 16) != 0) {
        return {};
    }
    auto number = [&](int at) {
        return (quint32(head[at]) << 24) | (quint32(head[at + 1]) << 16) |
               (quint32(head[at + 2]) << 8) | quint32(head[at + 3]);
    };
    const quint32 width = number(16);
    const quint32 height = number(20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) {
        return {};
    }
    return QSize(int(width), int(height));
}

// A folder's icon that decodes a picture only when a request needs it: the tray paints one
// size of eight, and decoding all of them costs over a millisecond and a third of a megabyte
// at the start. Each request is answered by a Qt icon holding the pictures decoded so far,
// after the picture Qt's own choice would take from all of them has been decoded. Qt's
// pixmap icon picks, for a request of S device pixels by area, the smallest picture of at
// least S, or the largest when none is; its scaling and its disabled, active and selected
// pictures depend only on the picture taken and the request. So the answers are those of an
// icon with every picture decoded. Should a picture decode otherwise than its header said,
// every picture is decoded, as an icon made eagerly has them, and that icon answers.
class FolderIconEngine final : public QIconEngine {
public:
    FolderIconEngine(std::vector<QString> files, std::vector<QSize> sizes)
        : files_(std::move(files)), sizes_(std::move(sizes)), decoded_(files_.size(), false) {}

    QIconEngine* clone() const override { return new FolderIconEngine(*this); }

    bool isNull() override { return sizes_.empty(); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (mode != QIcon::Normal || state != QIcon::Off) {
            return {};
        }
        return QList<QSize>(sizes_.begin(), sizes_.end());
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int i = Choice(size);
        if (i < 0) {
            return {};
        }
        QSize actual = sizes_[std::size_t(i)];
        if (actual.width() > size.width() || actual.height() > size.height()) {
            actual.scale(size, Qt::KeepAspectRatio);
        }
        return actual;
    }

    // The pictures all have a ratio of 1, so Qt's icon chooses by the device pixels asked
    // for; the answer is its engine's, to the request as this Qt release makes it.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Need(size);
        return icon_.pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        Need(DevicePixelsOfRequest(size, scale));
        return EngineScaledPixmap(icon_, size, mode, state, scale);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio =
            device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(
            rect, scaledPixmap(ScaledPixmapRequest(rect.size(), ratio), mode, state, ratio));
    }

private:
    // Qt's choice among the pictures for a request, by area (ties to the later picture).
    int Choice(const QSize& size) const {
        const int wanted = size.width() * size.height();
        int chosen = -1;
        for (std::size_t i = 0; i < sizes_.size(); ++i) {
            const int area = sizes_[i].width() * sizes_[i].height();
            if (chosen < 0) {
                chosen = int(i);
                continue;
            }
            const int before =
                sizes_[std::size_t(chosen)].width() * sizes_[std::size_t(chosen)].height();
            const int taken =
                std::min(area, before) >= wanted ? std::min(area, before) : std::max(area, before);
            if (taken == area) {
                chosen = int(i);
            }
        }
        return chosen;
    }

    void Need(const QSize& size) {
        const int i = Choice(size);
        if (i < 0 || all_ || decoded_[std::size_t(i)]) {
            return;
        }
        const QPixmap picture = Picture(files_[std::size_t(i)], sizes_[std::size_t(i)]);
        if (picture.isNull() || picture.size() != sizes_[std::size_t(i)] ||
            picture.devicePixelRatio() != 1.0) {
            // Not what its header said (changed since, or damaged): decode every picture.
            icon_ = DecodeAll(files_);
            sizes_.clear();
            for (const QSize& s : icon_.availableSizes()) {
                sizes_.push_back(s);
            }
            all_ = true;
            return;
        }
        icon_.addPixmap(picture);
        decoded_[std::size_t(i)] = true;
    }

    std::vector<QString> files_;
    std::vector<QSize> sizes_; // by the header until every picture is decoded
    std::vector<bool> decoded_;
    bool all_ = false;
    QIcon icon_; // the pictures decoded so far
};

} // namespace

QIcon IconFromFile(const QString& path) {
    if (!QFileInfo(path).isDir()) {
        return QIcon(path);
    }
    const QDir folder(path);
    // The suffix is compared here, without regard to case as a name filter "*.png" would:
    // Qt turns a name filter into a regular expression, which pages in and compiles the
    // expression library (some 0.4 MB) for a start that otherwise never uses it.
    std::vector<QString> names;
    // Each picture's name, file, size and time of change: a changed picture is read again.
    // Taken from stat itself: QFileInfo's times are local times, and each conversion asks the
    // C library to look at the time zone file again.
    QString pictures;
    bool known = true;
    const bool resource = path.startsWith(u':');
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
            continue;
        }
        bool isNumber = false;
        const int side = QFileInfo(name).completeBaseName().toInt(&isNumber);
        if (!isNumber || side <= 0) {
            continue;
        }
        names.push_back(name);
        if (resource) {
            // Compiled into the program: the same for as long as it runs.
            pictures += name + u'\n';
            continue;
        }
        struct stat st {};
        if (stat(QFile::encodeName(folder.filePath(name)).constData(), &st) != 0) {
            known = false; // gone since the listing, say: read now, and not kept
            continue;
        }
        pictures += name + u'/' + QString::number(st.st_ino) + u'/' + QString::number(st.st_size) +
                    u'/' + QString::number(st.st_mtim.tv_sec) + u'.' +
                    QString::number(st.st_mtim.tv_nsec) + u'\n';
    }
    const QString key = folder.absolutePath();
    if (made != nullptr && known) {
        if (const auto it = made->find(key); it != made->end() && it->second.pictures == pictures) {
            return it->second.icon;
        }
    }
    // Each picture's size from its header. A picture whose header is no PNG's is left out, as
    // the reader would refuse it; if a header's size differs from the name's, or two names
    // give one size, the pictures are all decoded now, as the icon would otherwise differ
    // from Qt's own icon of those pictures. So are pictures too large for an area in an int.
    std::vector<QString> files;
    std::vector<QSize> sizes;
    bool plain = true;
    for (const QString& name : names) {
        const QString file = folder.filePath(name);
        const QSize size = HeaderSize(file);
        if (!size.isValid()) {
            continue;
        }
        const int side = QFileInfo(name).completeBaseName().toInt();
        if (size != QSize(side, side) || side > 32767 ||
            std::find(sizes.begin(), sizes.end(), size) != sizes.end()) {
            plain = false;
        }
        files.push_back(file);
        sizes.push_back(size);
    }
    QIcon icon;
    if (!plain) {
        icon = DecodeAll(files);
    } else if (!files.empty()) {
        icon = QIcon(new FolderIconEngine(std::move(files), std::move(sizes)));
    }
    if (QCoreApplication::instance() != nullptr && known) {
        if (made == nullptr) {
            made = new std::map<QString, Made>;
            qAddPostRoutine(DropMade);
        }
        (*made)[key] = {pictures, icon};
    }
    return icon;
}

} // namespace platform
