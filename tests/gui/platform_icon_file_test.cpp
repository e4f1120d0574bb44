// Icons from a folder of pictures, one per size: which files of the folder become the icon's
// pictures, that each picture keeps its pixels, and that a folder asked for again is read
// again only when a picture changed.
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "platform/icon_file_qt.h"

namespace {

TEST(IconFromFile, AFolderGivesOnePicturePerPngNamedByItsSide) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* name;
        int side;
        bool taken;
    };
    const Row rows[] = {
        {"16.png", 16, true},      {"32.PNG", 32, true}, // the suffix in any case
        {"48.png.bak", 48, false}, {"64.jpeg", 64, false}, {"x.png", 8, false},
        {"0.png", 8, false},       {".png", 8, false},
    };
    std::vector<QImage> taken;
    for (const Row& r : rows) {
        QImage picture(r.side, r.side, QImage::Format_ARGB32);
        picture.fill(QColor(r.side * 3, 20, 255 - r.side));
        picture.setPixelColor(1, 2, Qt::green);
        ASSERT_TRUE(picture.save(dir.filePath(QString::fromLatin1(r.name)), "png")) << r.name;
        if (r.taken) {
            taken.push_back(picture);
        }
    }
    // A file that is no picture at all is left out.
    QFile broken(dir.filePath(QStringLiteral("24.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    const QIcon icon = platform::IconFromFile(dir.path());
    ASSERT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    for (const QImage& picture : taken) {
        EXPECT_EQ(icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  picture);
    }
}

TEST(IconFromFile, AFolderAskedForAgainGivesTheSameIconUntilAPictureChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto save = [&](int side, QColor colour) {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(side));
        EXPECT_TRUE(picture.save(path, "png"));
        return picture;
    };
    save(16, Qt::red);
    const QImage big = save(32, Qt::blue);

    const QIcon first = platform::IconFromFile(dir.path());
    const QIcon again = platform::IconFromFile(dir.path() + QStringLiteral("/"));
    EXPECT_EQ(again.cacheKey(), first.cacheKey()) << "read once";

    // Rewritten with other pixels (its time set apart, as a copy made later would have it).
    const QImage changed = save(16, Qt::yellow);
    QFile file(dir.filePath(QStringLiteral("16.png")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    const QIcon later = platform::IconFromFile(dir.path());
    EXPECT_NE(later.cacheKey(), first.cacheKey());
    EXPECT_EQ(later.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
              changed);
    EXPECT_EQ(later.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32), big);
    EXPECT_EQ(first.pixmap(QSize(16, 16)).toImage().pixelColor(0, 0), QColor(Qt::red))
        << "an icon already made keeps its pictures";
}

} // namespace
