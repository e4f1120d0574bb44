// The toolkit's start on Qt: the application's style is the one Qt chose, under a proxy whose
// extension-button arrows are the same pictures read without the image plugins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCommonStyle>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVersionNumber>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "ui/qt/toolkit_qt_p.h"
#include "ui/qt/widgets_qt_p.h"

namespace {

bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no /proc/self/maps";
        return true;
    }
    const QByteArray text = maps.readAll();
    return text.contains("/imageformats/") || text.contains("libjpeg");
}

// One way of asking for an arrow: the option's direction if there is an option, and the
// application's.
struct Ask {
    QStyle::StandardPixmap icon;
    bool withOption;
    Qt::LayoutDirection option;
    Qt::LayoutDirection application;
};

QIcon AskFor(const QStyle& style, const Ask& ask) {
    QApplication::setLayoutDirection(ask.application);
    QStyleOption option;
    option.direction = ask.option;
    QIcon icon = style.standardIcon(ask.icon, ask.withOption ? &option : nullptr, nullptr);
    QApplication::setLayoutDirection(Qt::LeftToRight);
    return icon;
}

// Every picture the icon gives: sizes below, at and above its own, two pixel ratios, each mode
// and state.
void ExpectSamePictures(const QIcon& ours, const QIcon& base, const QString& what) {
    ASSERT_FALSE(ours.isNull()) << what.toStdString();
    EXPECT_EQ(ours.availableSizes(), base.availableSizes()) << what.toStdString();
    const std::vector<QSize> sizes = {{4, 4},   {5, 8},   {8, 5},   {10, 16}, {12, 12},
                                      {16, 10}, {16, 16}, {20, 32}, {24, 24}, {32, 20},
                                      {32, 32}, {48, 48}, {64, 64}};
    for (const QSize size : sizes) {
        for (const qreal ratio : {1.0, 2.0}) {
            for (const QIcon::Mode mode :
                 {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                    const QImage a = ours.pixmap(size, ratio, mode, state).toImage();
                    const QImage b = base.pixmap(size, ratio, mode, state).toImage();
                    ASSERT_EQ(a.size(), b.size()) << what.toStdString();
                    ASSERT_EQ(a.devicePixelRatio(), b.devicePixelRatio());
                    ASSERT_EQ(a.convertToFormat(QImage::Format_ARGB32),
                              b.convertToFormat(QImage::Format_ARGB32))
                        << what.toStdString() << " at " << size.width() << "x" << size.height()
                        << " ratio " << ratio << " mode " << mode << " state " << state;
                }
            }
        }
    }
}

// A base style that notes the palette key and colour group of every option it is given to
// draw with.
class PaletteKeys : public QCommonStyle {
public:
    std::vector<qint64>* keys;
    std::vector<QPalette::ColorGroup>* groups;
    PaletteKeys(std::vector<qint64>* keysInto, std::vector<QPalette::ColorGroup>* groupsInto)
        : keys(keysInto), groups(groupsInto) {}
    void Note(const QStyleOption* option) const {
        keys->push_back(option->palette.cacheKey());
        groups->push_back(option->palette.currentColorGroup());
    }
    void drawPrimitive(PrimitiveElement, const QStyleOption* option, QPainter*,
                       const QWidget*) const override {
        Note(option);
    }
    void drawControl(ControlElement, const QStyleOption* option, QPainter*,
                     const QWidget*) const override {
        Note(option);
    }
    void drawComplexControl(ComplexControl, const QStyleOptionComplex* option, QPainter*,
                            const QWidget*) const override {
        Note(option);
    }
};

// The style names its cached pixmaps after the palette's key, and each widget's palette has a
// key of its own: equal colours must reach the style under one key, or a window opened and
// closed all day adds new names to Qt's cache at every opening.
TEST(ToolkitTest, EqualColoursReachTheStyleUnderOnePaletteKey) {
    std::vector<qint64> keys;
    std::vector<QPalette::ColorGroup> groups;
    const std::unique_ptr<QStyle> style(
        ui::qt::MakeApplicationStyle(new PaletteKeys(&keys, &groups)));
    const auto paletteOf = [](QColor back) {
        QWidget w; // a palette set on a widget, as the controls' colours are
        QPalette p = w.palette();
        p.setColor(QPalette::Button, back);
        w.setPalette(p);
        return w.palette();
    };
    const QPalette white1 = paletteOf(Qt::white);
    const QPalette white2 = paletteOf(Qt::white);
    const QPalette yellow = paletteOf(Qt::yellow);
    ASSERT_NE(white1.cacheKey(), white2.cacheKey()) << "two widgets, two keys";

    QImage image(8, 8, QImage::Format_ARGB32);
    QPainter painter(&image);
    const std::function<void(const QStyleOption&)> draws[] = {
        [&](const QStyleOption& o) {
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &painter);
        },
        [&](const QStyleOption& o) { style->drawControl(QStyle::CE_PushButton, &o, &painter); },
    };
    for (const auto& draw : draws) {
        keys.clear();
        groups.clear();
        QStyleOptionButton a;
        a.palette = white1;
        QStyleOptionButton b;
        b.palette = white2;
        QStyleOptionButton c;
        c.palette = yellow;
        QStyleOptionButton disabled; // a disabled widget's palette of the same colours
        disabled.palette = white2;
        disabled.palette.setCurrentColorGroup(QPalette::Disabled);
        for (const QStyleOption* o : {&a, &b, &c, &disabled}) {
            draw(*o);
        }
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_EQ(keys[0], keys[1]) << "equal colours, one key";
        EXPECT_NE(keys[0], keys[2]) << "other colours, another key";
        EXPECT_EQ(keys[3], keys[0]);
        EXPECT_EQ(groups[3], QPalette::Disabled) << "drawn in its own colour group";
        EXPECT_EQ(groups[1], QPalette::Active);
        EXPECT_EQ(b.palette.cacheKey(), white2.cacheKey()) << "the option's own palette is back";
        EXPECT_EQ(disabled.palette.currentColorGroup(), QPalette::Disabled);
    }
    keys.clear();
    QStyleOptionComboBox a;
    a.palette = white2;
    QStyleOptionComboBox b;
    b.palette = white1;
    style->drawComplexControl(QStyle::CC_ComboBox, &a, &painter);
    style->drawComplexControl(QStyle::CC_ComboBox, &b, &painter);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], keys[1]);
}

TEST(ToolkitTest, TheApplicationStyleIsTheStyleQtChoseUnderTheProxy) {
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    const QStyle* base = proxy->baseStyle();
    // Qt's own choice on this platform, by the name the drop-down lists' style is made from.
    EXPECT_EQ(ui::qt::BaseStyleName(), base->name());
    EXPECT_FALSE(base->name().isEmpty());
    const std::unique_ptr<QStyle> fresh(QStyleFactory::create(base->name()));
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->metaObject()->className(), base->metaObject()->className());
    EXPECT_EQ(QApplication::style()->objectName(), base->objectName());
    const auto* combos = qobject_cast<const QProxyStyle*>(ui::qt::SlimCombos());
    ASSERT_NE(combos, nullptr);
    EXPECT_STREQ(combos->baseStyle()->metaObject()->className(), base->metaObject()->className());
    EXPECT_EQ(QApplication::style()->standardPalette(), base->standardPalette());
}

TEST(ToolkitTest, TheExtensionArrowsAreTheBaseStylesPicturesWithoutTheImagePlugins) {
    const std::vector<Ask> asks = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, false, Qt::LeftToRight, Qt::LeftToRight},
        {QStyle::SP_ToolBarHorizontalExtensionButton, false, Qt::LeftToRight, Qt::RightToLeft},
        {QStyle::SP_ToolBarHorizontalExtensionButton, true, Qt::RightToLeft, Qt::LeftToRight},
        {QStyle::SP_ToolBarHorizontalExtensionButton, true, Qt::LeftToRight, Qt::RightToLeft},
        {QStyle::SP_ToolBarVerticalExtensionButton, false, Qt::LeftToRight, Qt::LeftToRight},
        {QStyle::SP_ToolBarVerticalExtensionButton, true, Qt::RightToLeft, Qt::RightToLeft},
    };
    // The application's proxy, and one over Qt's other built-in style.
    const QString names[] = {ui::qt::BaseStyleName(), QStringLiteral("windows")};
    const std::unique_ptr<QStyle> windows(
        ui::qt::MakeApplicationStyle(QStyleFactory::create(names[1])));
    const QStyle* proxies[] = {QApplication::style(), windows.get()};

    std::vector<QIcon> ours;
    for (const QStyle* proxy : proxies) {
        for (const Ask& ask : asks) {
            ours.push_back(AskFor(*proxy, ask));
        }
    }
    {
        QMenuBar bar; // makes its extension button, which asks for its arrow
    }
    EXPECT_FALSE(ImagePluginLoaded());

    size_t i = 0;
    for (const QString& name : names) {
        const std::unique_ptr<QStyle> base(QStyleFactory::create(name));
        ASSERT_NE(base, nullptr);
        for (const Ask& ask : asks) {
            ExpectSamePictures(ours[i++], AskFor(*base, ask),
                               QStringLiteral("%1 icon %2 option %3 %4 application %5")
                                   .arg(name)
                                   .arg(ask.icon)
                                   .arg(ask.withOption)
                                   .arg(ask.option)
                                   .arg(ask.application));
        }
    }
    // Up to Qt 6.8 the base styles' own icons come through the plugins, so the first check
    // is what the proxy saves; Qt 6.11's make theirs without them.
    if (QLibraryInfo::version() < QVersionNumber(6, 9)) {
        EXPECT_TRUE(ImagePluginLoaded());
    }
}

} // namespace
