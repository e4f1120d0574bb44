// The toolkit's global services on real widgets: message boxes with Japanese buttons, icons and
// the default button, letting waiting events run (also through the library's pump), the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

#include "platform/event_pump.h"
#include "tests/support/native_qt.h"
#include "ui/qt/services_qt_p.h"
#include "ui/services.h"

namespace {

// Runs the toolkit's message boxes, event pumps and screen metrics against real Qt. ShowAndPress
// queues a callback and then opens a modal box; the callback runs inside the box's own event loop,
// fills a Seen and ends the box, which lets Show return the answer. The tests then compare that
// answer and the record with what was asked for.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Shows a box through the toolkit's own service; while it is up, records it and presses the
// button with the given caption (or Escape when empty).
int ShowAndPress(int32_t buttons, const QString& press, Seen& seen) {
    // Queued before Show because Show blocks until the box closes. The reference to seen stays
    // valid for the same reason.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
        }
        // A box may have no default button; the record then holds an empty string.
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* b : box->buttons()) {
            // The match is exact, mnemonic included, so a caller passes "はい(&Y)" and not "はい".
            if (b->text() == press) {
                b->click();
                return;
            }
        }
        // Reached when no caption matched, as with an empty press; without it the box would stay
        // open and Show would not return.
        box->reject();
    });
    return ui::qt::ToolkitMessageBoxes().Show(u"Soravinthequeを終了しますか？", buttons, u"確認");
}

TEST(MessageBoxTest, AQuestionHasJapaneseYesAndNoWithNoAsDefault) {
    Seen seen;
    const int answer = ShowAndPress(ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                                    QStringLiteral("はい(&Y)"), seen);
    EXPECT_EQ(answer, ui::vbYes);
    EXPECT_EQ(seen.title, QStringLiteral("確認"));
    EXPECT_EQ(seen.text, QStringLiteral("Soravinthequeを終了しますか？"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    // The count and the two lookups together pin the exact set while leaving the button order
    // free.
    EXPECT_EQ(seen.buttons.size(), 2);
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("はい(&Y)")));
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("いいえ(&N)")));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("いいえ(&N)"));

    Seen no;
    EXPECT_EQ(ShowAndPress(0x124, QStringLiteral("いいえ(&N)"), no), ui::vbNo);
    Seen escaped;
    EXPECT_EQ(ShowAndPress(0x124, QString(), escaped), ui::vbNo) << "closing is no Yes";
}

TEST(MessageBoxTest, NoticesByIcon) {
    struct Row {
        const char* name;
        int32_t buttons;
        QMessageBox::Icon icon;
    };
    // No row names a button set except the last, yet each expects a lone OK.
    const Row rows[] = {{"information", ui::vbInformation, QMessageBox::Information},
                        {"stop", ui::vbCritical, QMessageBox::Critical},
                        {"exclamation", ui::vbExclamation, QMessageBox::Warning},
                        {"no icon", ui::vbOKOnly, QMessageBox::NoIcon}};
    for (const Row& r : rows) {
        Seen seen;
        EXPECT_EQ(ShowAndPress(r.buttons, QStringLiteral("OK"), seen), ui::vbOK) << r.name;
        EXPECT_EQ(seen.icon, r.icon) << r.name;
        EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")}) << r.name;
    }
}

TEST(MessageBoxTest, AnInstalledServiceAnswersInstead) {
    struct Scripted : ui::MessageBoxService {
        int Show(const core::Text&, int32_t, const core::Text&) override { return ui::vbYes; }
    } scripted;
    ui::MessageBoxService& before = ui::CurrentMessageBoxService();
    ui::SetMessageBoxService(&scripted);
    EXPECT_EQ(ui::MsgBox(u"?", ui::vbYesNo), ui::vbYes);
    // The service is global and scripted lives on this stack, so the earlier one must be back
    // before the test returns.
    ui::SetMessageBoxService(&before);
}

TEST(EventPumpTest, DoEventsAndTheLibrarysPumpRunWaitingEvents) {
    int ran = 0;
    QTimer::singleShot(0, [&ran] { ++ran; });
    ui::DoEvents();
    // A zero timer fires only once events are processed, so the count proves that this call ran
    // it.
    EXPECT_EQ(ran, 1);
    QTimer::singleShot(0, [&ran] { ++ran; });
    platform::PumpEvents();
    EXPECT_EQ(ran, 2);
}

TEST(ScreenTest, SizeInTwipsAtFifteenTwipsPerPixel) {
    const QSize px = QGuiApplication::primaryScreen()->geometry().size();
    // For example, a screen 1920 pixels wide must report 28800 twips.
    EXPECT_FLOAT_EQ(ui::Screen::Width(), static_cast<float>(px.width()) * 15.0f);
    EXPECT_FLOAT_EQ(ui::Screen::Height(), static_cast<float>(px.height()) * 15.0f);
}

} // namespace
