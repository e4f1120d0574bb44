#include "platform/icon_file_qt.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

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
        if (isNumber && side > 0) {
            // With its size given, the image is read only when drawn at that size.
            icon.addFile(folder.filePath(name), QSize(side, side));
        }
    }
    return icon;
}

} // namespace platform
