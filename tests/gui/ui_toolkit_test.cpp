// The toolkit's start on Qt: the application's style is the one Qt chose, under a proxy whose
// extension-button arrows are the same pictures read without the image plugins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVersionNumber>

#include <memory>
#include <vector>

#include "ui/qt/toolkit_p.h"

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
