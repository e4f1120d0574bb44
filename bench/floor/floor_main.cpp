// The floor: a bare Qt Widgets tray program that pays only what every such program pays. One
// fixed window of the event window's size (4215 x 5295 twips, 281 x 353 pixels at 96 DPI) with
// the same number of child widgets (two frames, five buttons, ten labels, one drawing area) in
// the Japanese font, a tray icon with a two-item menu. A left click on the icon shows the window
// (built at the start all the same) and "ﾀｽｸﾄﾚｲへ" hides it again, for the harness's click cases.
// Linked with the start-up probe, it ends right after its first paint: the window's, or with
// --tray (window never shown) the tray icon's.
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cstring>

namespace {

constexpr int kTwipsPerPixel = 15;

QRect Twips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
}

QFont JapaneseFont(double points, bool bold) {
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QIcon CalendarIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.fillRect(3, 5, 26, 24, Qt::white);
    p.fillRect(3, 5, 26, 7, Qt::red);
    p.setPen(Qt::black);
    p.drawRect(3, 5, 25, 23);
    p.end();
    return QIcon(pm);
}

template <class W> W* Place(QWidget* parent, const QString& text, QRect geometry, QFont font) {
    auto* w = new W(text, parent);
    w->setGeometry(geometry);
    w->setFont(font);
    return w;
}

} // namespace

int main(int argc, char** argv) {
    const bool trayOnly = argc > 1 && std::strcmp(argv[1], "--tray") == 0;
    QApplication app(argc, argv);
    const QIcon icon = CalendarIcon();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Soravintheque floor"));
    window.setWindowIcon(icon);
    window.setFixedSize(4215 / kTwipsPerPixel, 5295 / kTwipsPerPixel);
    window.setFont(JapaneseFont(9, false));

    const QFont label12 = JapaneseFont(12, false);
    const QFont big = JapaneseFont(14.25, false);
    const QFont bigBold = JapaneseFont(14.25, true);
    const QFont base = JapaneseFont(9, false);

    auto* picture = new QWidget(&window);
    picture->setGeometry(Twips(120, 4200, 3975, 375));
    picture->setFont(bigBold);
    picture->hide();
    auto* today =
        Place<QGroupBox>(&window, QStringLiteral("きょうの日付"), Twips(120, 120, 3975, 615), base);
    auto* todayLine = Place<QLabel>(today, QStringLiteral("２０００年０１月２３日　日曜日"),
                                    Twips(120, 240, 3735, 255), JapaneseFont(12, true));
    todayLine->setAlignment(Qt::AlignCenter);
    Place<QPushButton>(&window, QStringLiteral("ｲﾍﾞﾝﾄ登録"), Twips(120, 4680, 1215, 495), base)
        ->setToolTip(QStringLiteral("ｲﾍﾞﾝﾄ登録画面を表示"));
    auto* toTray =
        Place<QPushButton>(&window, QStringLiteral("ﾀｽｸﾄﾚｲへ"), Twips(1440, 4680, 1215, 495), base);
    toTray->setToolTip(QStringLiteral("ﾀｽｸﾄﾚｲに格納"));
    QObject::connect(toTray, &QPushButton::clicked, &window, &QWidget::hide);
    Place<QPushButton>(&window, QStringLiteral("終了"), Twips(2760, 4680, 1335, 495), base)
        ->setToolTip(QStringLiteral("終了"));
    auto* info =
        Place<QGroupBox>(&window, QStringLiteral("ｲﾍﾞﾝﾄ情報"), Twips(120, 840, 3975, 3255), base);
    auto* target =
        Place<QLabel>(info, QStringLiteral("2000/01/24"), Twips(120, 300, 1575, 375), label12);
    target->setFrameStyle(QFrame::Box | QFrame::Plain);
    target->setAlignment(Qt::AlignCenter);
    Place<QPushButton>(info, QStringLiteral("<< 前日"), Twips(1800, 240, 975, 495), base)
        ->setToolTip(QStringLiteral("日付を戻す"));
    Place<QPushButton>(info, QStringLiteral("翌日 >>"), Twips(2880, 240, 975, 495), base)
        ->setToolTip(QStringLiteral("日付を進める"));
    for (int i = 0; i < 5; ++i) {
        auto* line = Place<QLabel>(info, QStringLiteral("未登録"),
                                   Twips(120, 840 + 480 * i, 3735, 375), label12);
        line->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    Place<QLabel>(&window, QStringLiteral("上記のイベントまで、あと"), Twips(120, 4230, 3015, 375),
                  big)
        ->setAlignment(Qt::AlignCenter);
    auto* days = Place<QLabel>(&window, QStringLiteral("1"), Twips(3240, 4200, 495, 375), bigBold);
    days->setFrameStyle(QFrame::Box | QFrame::Plain);
    days->setAlignment(Qt::AlignCenter);
    Place<QLabel>(&window, QStringLiteral("日"), Twips(3840, 4230, 255, 375), big)
        ->setAlignment(Qt::AlignCenter);

    QMenu menu;
    menu.addAction(QStringLiteral("表示"), &window, &QWidget::show);
    menu.addAction(QStringLiteral("終了"), &app, &QApplication::quit);
    QSystemTrayIcon tray(icon);
    tray.setToolTip(QStringLiteral("Soravintheque"));
    tray.setContextMenu(&menu);
    QObject::connect(&tray, &QSystemTrayIcon::activated, &window,
                     [&window](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) {
                             window.showNormal();
                             window.raise();
                             window.activateWindow();
                         }
                     });
    tray.show();

    if (!trayOnly) {
        window.show();
    }
    return app.exec();
}
