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
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        bool isNumber = false;
        const int side = QFileInfo(name).completeBaseName().toInt(&isNumber);
        if (!isNumber || side <= 0) {
            continue;
        }
        // Read as PNG by name: QIcon::addFile would first ask every installed image plugin
        // whether it reads the file (loading each), and then read it all the same.
        QImageReader reader(folder.filePath(name), "png");
        QImage image;
        if (reader.read(&image)) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace platform
