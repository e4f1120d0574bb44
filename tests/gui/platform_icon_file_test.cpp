// Icons from a folder of pictures, one per size: which files of the folder become the icon's
// pictures, that each picture keeps its pixels, that the icon answers every request as Qt's
// own icon of all the pictures does while decoding only the pictures asked for, that a
// folder asked for again is read again only when a picture changed, and that compiled-in
// pictures show the pixels the build decoded them to, or are decoded when those are unfit.
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include "platform/icon_file_qt.h"
#include "platform/icon_pixels_p.h"

// The program's own icon pictures (app/icon), compiled into this test as into the program,
// with their pixels as the build decoded them.
static void InitCompiledInPictures() {
    Q_INIT_RESOURCE(calendar);
}

namespace {

const int kSides[] = {16, 22, 24, 32, 48, 64, 128, 256};

// A picture of its own for each side, with a gradient, a border and some transparency, so that
// another picture, another scaling or another mode shows in the pixels.
QImage Picture(int side, int shade) {
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool border = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            picture.setPixelColor(x, y,
                                  border ? QColor(shade, side % 256, 0)
                                         : QColor((x * 255) / side, (y * 255) / side,
                                                  (side + shade) % 256, (x + y) % 2 ? 255 : 128));
        }
    }
    return picture;
}

void SavePicture(const QTemporaryDir& dir, const QString& name, const QImage& picture) {
    ASSERT_TRUE(picture.save(dir.filePath(name), "png")) << name.toStdString();
}

// The eight pictures of an icon folder; their names in the folder's order.
QStringList SaveEight(const QTemporaryDir& dir) {
    QStringList names;
    for (int side : kSides) {
        names << QStringLiteral("%1.png").arg(side);
        SavePicture(dir, names.back(), Picture(side, 40));
    }
    names.sort();
    return names;
}

// Qt's own icon of a folder's pictures, every one decoded, in the folder's order.
QIcon QtIconOf(const QString& folder, const QStringList& names) {
    QIcon icon;
    for (const QString& name : names) {
        const QImage image(folder + u'/' + name);
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

std::vector<QSize> Requests(int largest) {
    std::vector<QSize> sizes;
    for (int side = 1; side <= largest; ++side) {
        sizes.emplace_back(side, side);
    }
    for (const QSize& s : {QSize(300, 10), QSize(10, 300), QSize(40, 20), QSize(17, 100),
                           QSize(23, 21), QSize(0, 0), QSize(600, 599)}) {
        sizes.push_back(s);
    }
    return sizes;
}

const QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
const QIcon::State kStates[] = {QIcon::Off, QIcon::On};
const qreal kRatios[] = {1.0, 1.25, 1.5, 2.0};

void ExpectSameSizes(const QIcon& ours, const QIcon& qt, const std::vector<QSize>& requests) {
    for (QIcon::Mode mode : kModes) {
        for (QIcon::State state : kStates) {
            EXPECT_EQ(ours.availableSizes(mode, state), qt.availableSizes(mode, state))
                << mode << state;
            for (const QSize& size : requests) {
                EXPECT_EQ(ours.actualSize(size, mode, state), qt.actualSize(size, mode, state))
                    << size.width() << "x" << size.height() << " mode " << mode;
            }
        }
    }
}

// The folder's icon made anew: one picture's time moved on, so that no picture is decoded yet
// and each request below is the first its picture sees.
std::function<QIcon()> FreshIcons(const QString& folder, const QString& name) {
    return [=, n = 0]() mutable {
        QFile file(folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(1'000'000'000'000 + ++n),
                                     QFileDevice::FileModificationTime));
        file.close();
        return platform::IconFromFile(folder);
    };
}

// Every request answered by both icons, pixel by pixel: pixmaps at each ratio, mode and
// state, and painting into an image of each ratio, each size and ratio by an icon made anew.
void ExpectSamePictures(const std::function<QIcon()>& fresh, const QIcon& qt,
                        const std::vector<QSize>& requests) {
    int differing = 0;
    for (const QSize& size : requests) {
        for (qreal ratio : kRatios) {
            const QIcon ours = fresh();
            for (QIcon::Mode mode : kModes) {
                for (QIcon::State state : kStates) {
                    const QPixmap a = ours.pixmap(size, ratio, mode, state);
                    const QPixmap b = qt.pixmap(size, ratio, mode, state);
                    if (a.devicePixelRatio() != b.devicePixelRatio() ||
                        a.toImage() != b.toImage()) {
                        if (++differing <= 5) {
                            ADD_FAILURE() << size.width() << "x" << size.height() << " ratio "
                                          << ratio << " mode " << mode << " state " << state;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
    const QRect rects[] = {QRect(0, 0, 22, 22),  QRect(3, 5, 40, 30), QRect(0, 0, 300, 80),
                           QRect(10, 0, 17, 90), QRect(0, 0, 1, 1),   QRect(1, 1, 256, 256)};
    for (const QRect& rect : rects) {
        for (qreal ratio : kRatios) {
            const QIcon ours = fresh();
            for (QIcon::Mode mode : kModes) {
                for (Qt::Alignment alignment :
                     {Qt::Alignment(Qt::AlignCenter), Qt::AlignLeft | Qt::AlignBottom}) {
                    auto painted = [&](const QIcon& icon) {
                        QImage canvas(QSize(320, 320) * ratio, QImage::Format_ARGB32_Premultiplied);
                        canvas.setDevicePixelRatio(ratio);
                        canvas.fill(Qt::transparent);
                        QPainter painter(&canvas);
                        icon.paint(&painter, rect, alignment, mode, QIcon::On);
                        painter.end();
                        return canvas;
                    };
                    EXPECT_TRUE(painted(ours) == painted(qt))
                        << "painted into " << rect.width() << "x" << rect.height() << " ratio "
                        << ratio << " mode " << mode;
                }
            }
        }
    }
}

// Our icon of a folder against Qt's icon of all its pictures, for requests up to `largest`.
void ExpectSameAnswers(const QString& folder, const QStringList& names, const QIcon& ours,
                       int largest) {
    const QIcon qt = QtIconOf(folder, names);
    const std::vector<QSize> requests = Requests(largest);
    ExpectSameSizes(ours, qt, requests);
    ExpectSamePictures(FreshIcons(folder, names.front()), qt, requests);
}

TEST(IconFromFile, AFolderIconAnswersEveryRequestAsQtsIconOfAllItsPictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = SaveEight(dir);
    ASSERT_EQ(QtIconOf(dir.path(), names).availableSizes().size(), 8);
    ExpectSameAnswers(dir.path(), names, platform::IconFromFile(dir.path()), 300);
}

TEST(IconFromFile, ARequestDecodesOnlyThePictureItShows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = SaveEight(dir);
    const QIcon before = QtIconOf(dir.path(), names);
    const QIcon icon = platform::IconFromFile(dir.path());
    EXPECT_EQ(icon.availableSizes().size(), 8);
    for (const QSize& size : Requests(300)) {
        icon.actualSize(size);
    }
    auto tray = [](const QIcon& i) {
        QImage canvas(22, 22, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        i.paint(&painter, canvas.rect());
        painter.end();
        return canvas;
    };
    EXPECT_TRUE(tray(icon) == tray(before));

    // Every other picture rewritten with other pixels: a picture decoded before shows the old
    // ones, a picture decoded only now the new ones.
    for (int side : kSides) {
        if (side != 22) {
            SavePicture(dir, QStringLiteral("%1.png").arg(side), Picture(side, 200));
        }
    }
    const QIcon after = QtIconOf(dir.path(), names);
    for (int side : kSides) {
        const QSize size(side, side);
        const QImage expected = (side == 22 ? before : after).pixmap(size, 1.0).toImage();
        EXPECT_TRUE(icon.pixmap(size, 1.0).toImage() == expected) << side;
        EXPECT_EQ(side == 22, before.pixmap(size, 1.0).toImage() == expected) << side;
    }
}

TEST(IconFromFile, PicturesNotAsTheirNamesSayAnswerAsQtsIconOfThem) {
    struct Row {
        const char* what;
        std::vector<std::pair<QString, QImage>> pictures;
        QByteArray damage; // written over the middle of 32.png, if any
    };
    QImage big = Picture(32, 40);
    const Row rows[] = {
        {"a picture larger than its name",
         {{"16.png", Picture(16, 1)}, {"24.png", big}, {"64.png", Picture(64, 1)}},
         {}},
        {"two names of one side",
         {{"16.png", Picture(16, 1)}, {"016.png", Picture(16, 90)}, {"32.png", big}},
         {}},
        {"a damaged picture",
         {{"16.png", Picture(16, 1)}, {"32.png", big}, {"64.png", Picture(64, 1)}},
         QByteArray(64, 'x')},
    };
    for (const Row& r : rows) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QStringList names;
        for (const auto& [name, picture] : r.pictures) {
            SavePicture(dir, name, picture);
            names << name;
        }
        if (!r.damage.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("32.png")));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.seek(file.size() / 2);
            file.write(r.damage);
            file.resize(file.size() - 8);
            file.close();
            ASSERT_TRUE(QImageReader(file.fileName()).read().isNull()) << "damaged";
        }
        names.sort();
        SCOPED_TRACE(r.what);
        const QIcon ours = platform::IconFromFile(dir.path());
        ours.pixmap(QSize(30, 30)); // the damaged picture, if any, is the one chosen
        ExpectSameAnswers(dir.path(), names, ours, 70);
    }
}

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
    first.pixmap(QSize(16, 16)); // shown once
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
        << "a picture already shown keeps its pixels";
}

// Where a compiled-in picture's pixels begin, after their header; null when it has none.
const uchar* BuildPixels(const QString& picture) {
    const QResource pixels(QLatin1String(platform::kIconPixelsRoot) + picture.mid(1));
    return pixels.isValid() ? pixels.data() + sizeof(platform::IconPixelsHeader) : nullptr;
}

TEST(IconFromFile, TheProgramsPicturesShowThePixelsTheBuildDecodedAsQtsIconOfThem) {
    InitCompiledInPictures();
    const QString folder = QStringLiteral(":/soravintheque/sizes");
    QStringList names;
    for (int side : kSides) {
        names << QStringLiteral("%1.png").arg(side);
    }
    names.sort();
    const QIcon qt = QtIconOf(folder, names);
    ASSERT_EQ(qt.availableSizes().size(), 8);
    const auto ours = [&] { return platform::IconFromFile(folder); };
    // Asked for first at their own sizes, as a window's title bar asks: a pixmap of another
    // ratio is a copy of them.
    for (int side : kSides) {
        const uchar* pixels = BuildPixels(folder + QStringLiteral("/%1.png").arg(side));
        ASSERT_NE(pixels, nullptr) << side;
        EXPECT_EQ(ours().pixmap(QSize(side, side), 1.0).toImage().constBits(), pixels)
            << side << ": shown from the program's own data, neither decoded nor copied";
    }
    const std::vector<QSize> requests = Requests(300);
    ExpectSameSizes(ours(), qt, requests);
    ExpectSamePictures(ours, qt, requests);
}

TEST(IconFromFile, PixelsUnfitForTheirPictureAreLeftForThePictureDecoded) {
    using platform::IconPixelsHeader;
    // The pixels beside each picture: those of its pixmap, or of another picture, with a
    // header that says so, changed as the row says.
    struct Row {
        const char* what;
        bool used;
        std::function<QByteArray(const QImage& picture)> pixels;
        bool compressed = false;
    };
    // An image's rows under a header that describes them.
    auto stored = [](const QImage& image) {
        const IconPixelsHeader header{std::uint32_t(image.width()), std::uint32_t(image.height()),
                                      std::uint32_t(image.bytesPerLine()),
                                      std::uint32_t(image.format())};
        return QByteArray(reinterpret_cast<const char*>(&header), sizeof header) +
               QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    };
    auto held = [&](const QImage& image) { return stored(QPixmap::fromImage(image).toImage()); };
    auto other = [](const QImage& picture) { return Picture(picture.width(), 200); };
    const Row rows[] = {
        {"the build's pixels", true, held},
        {"compressed", false, held, true},
        {"another size", false, [&](const QImage& p) { return held(Picture(p.width() / 2, 200)); }},
        {"rows cut short", false, [&](const QImage& p) { return held(other(p)).chopped(4); }},
        {"shorter than a header", false, [&](const QImage& p) { return held(other(p)).left(8); }},
        {"not premultiplied", false,
         [&](const QImage& p) { return stored(other(p).convertToFormat(QImage::Format_ARGB32)); }},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sizes")));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pixels")));
        const QString root = QStringLiteral("/unfit%1").arg(++n);
        QStringList names;
        QString pictures, pixels;
        for (int side : {16, 32}) {
            const QString name = QStringLiteral("%1.png").arg(side);
            const QImage picture = Picture(side, 40);
            SavePicture(dir, QStringLiteral("sizes/") + name, picture);
            QFile file(dir.filePath(QStringLiteral("pixels/") + name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(r.pixels(picture));
            file.close();
            names << name;
            pictures += QStringLiteral("<file>sizes/%1</file>").arg(name);
            pixels +=
                QStringLiteral("<file alias=\"sizes/%1\"%2>pixels/%1</file>")
                    .arg(name, r.compressed ? QString()
                                            : QStringLiteral(" compression-algorithm=\"none\""));
        }
        QFile list(dir.filePath(QStringLiteral("pictures.qrc")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QStringLiteral("<RCC><qresource prefix=\"%1\">%2</qresource>"
                                  "<qresource prefix=\"%3%1\">%4</qresource></RCC>")
                       .arg(root, pictures, QLatin1String(platform::kIconPixelsRoot).mid(1), pixels)
                       .toUtf8());
        list.close();
        QProcess rcc;
        rcc.setWorkingDirectory(dir.path());
        rcc.start(QStringLiteral(SORA_RCC), {QStringLiteral("--binary"), QStringLiteral("-o"),
                                             QStringLiteral("pictures.rcc"), list.fileName()});
        ASSERT_TRUE(rcc.waitForFinished()) << rcc.errorString().toStdString();
        ASSERT_EQ(rcc.exitCode(), 0) << rcc.readAllStandardError().toStdString();
        ASSERT_TRUE(QResource::registerResource(dir.filePath(QStringLiteral("pictures.rcc"))));
        const QString folder = u':' + root + QStringLiteral("/sizes");
        const auto ours = [&] { return platform::IconFromFile(folder); };
        for (const QString& name : names) {
            const QPixmap shown = ours().pixmap(QImage(folder + u'/' + name).size(), 1.0);
            EXPECT_EQ(shown.toImage().constBits() == BuildPixels(folder + u'/' + name), r.used)
                << name.toStdString();
        }
        const QIcon qt = QtIconOf(folder, names);
        const std::vector<QSize> requests = Requests(40);
        ExpectSameSizes(ours(), qt, requests);
        ExpectSamePictures(ours, qt, requests);
    }
}

} // namespace
