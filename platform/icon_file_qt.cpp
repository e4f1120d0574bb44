#include "platform/icon_file_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <sys/stat.h>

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
