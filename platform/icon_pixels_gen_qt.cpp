// Writes each picture's pixels as the program would hold them after decoding it
// (platform/icon_pixels_p.h): icon_pixels_gen OUTPUT_FOLDER PICTURE...; each picture's pixels
// go to OUTPUT_FOLDER/NAME.pixels. The picture is read as the program reads it and turned
// into a pixmap as the program does, on the platform without a display; the pixels stored are
// the pixmap's own, in the format the pixmap keeps them in. Anything unreadable stops the
// build.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include "platform/icon_pixels_p.h"

namespace {

[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "icon_pixels_gen: %s\n", qPrintable(what));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Starting, the platform warns of a run-time folder a build has no need of: quiet then.
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::fprintf(stderr, "%s\n", qPrintable(message));
            }
        });
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(before);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        Fail(QStringLiteral("usage: icon_pixels_gen OUTPUT_FOLDER PICTURE..."));
    }
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& file = args[i];
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        QImage image;
        if (!reader.read(&image)) {
            Fail(file + QStringLiteral(": ") + reader.errorString());
        }
        const QImage pixels = QPixmap::fromImage(image).toImage();
        if (pixels.depth() != 32 || pixels.devicePixelRatio() != 1.0 ||
            pixels.bytesPerLine() != pixels.width() * 4) {
            Fail(file + QStringLiteral(": not held as 32-bit pixels in plain rows"));
        }
        const platform::IconPixelsHeader header{
            std::uint32_t(pixels.width()), std::uint32_t(pixels.height()),
            std::uint32_t(pixels.bytesPerLine()), std::uint32_t(pixels.format())};
        QFile out(args[1] + u'/' + QFileInfo(file).fileName() + QStringLiteral(".pixels"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(reinterpret_cast<const char*>(&header), sizeof header) !=
                qint64(sizeof header) ||
            out.write(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes()) !=
                pixels.sizeInBytes() ||
            !out.flush()) {
            Fail(out.fileName() + QStringLiteral(": ") + out.errorString());
        }
    }
    return 0;
}
