#include "platform/icon_file_qt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <map>
#include <vector>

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
    QString pictures; // each picture's name, size and time: a changed picture is read again
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
        const QString name = file.fileName();
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
            continue;
        }
        bool isNumber = false;
        const int side = file.completeBaseName().toInt(&isNumber);
        if (!isNumber || side <= 0) {
            continue;
        }
        names.push_back(name);
        pictures += name + u'/' + QString::number(file.size()) + u'/' +
                    QString::number(file.lastModified().toMSecsSinceEpoch()) + u'\n';
    }
    const QString key = folder.absolutePath();
    if (made != nullptr) {
        if (const auto it = made->find(key); it != made->end() && it->second.pictures == pictures) {
            return it->second.icon;
        }
    }
    QIcon icon;
    for (const QString& name : names) {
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
    if (QCoreApplication::instance() != nullptr) {
        if (made == nullptr) {
            made = new std::map<QString, Made>;
            qAddPostRoutine(DropMade);
        }
        (*made)[key] = {pictures, icon};
    }
    return icon;
}

} // namespace platform
