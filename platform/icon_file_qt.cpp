#include "platform/icon_file_qt.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace platform {

QIcon IconFromFile(const QString& path) {
    if (!QFileInfo(path).isDir()) {
        return QIcon(path);
    }
    QIcon icon;
    const QDir folder(path);
    // The suffix is compared here, without regard to case as a name filter "*.png" would:
    // Qt turns a name filter into a regular expression, which pages in and compiles the
    // expression library (some 0.4 MB) for a start that otherwise never uses it.
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
            continue;
        }
        bool isNumber = false;
        const int side = QFileInfo(name).completeBaseName().toInt(&isNumber);
        if (!isNumber || side <= 0) {
            continue;
        }
        // Read as PNG by name, and by name alone: with the format guessed (QIcon::addFile), or
        // even with the name given but guessing left on, Qt first loads every installed image
        // plugin to ask whether it reads "png", and then reads it with its own reader anyway.
        QImageReader reader(folder.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        QImage image;
        if (reader.read(&image)) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace platform
