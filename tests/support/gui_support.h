// Helpers for GUI tests: showing a form as the active window so that focus and key events
// behave as on a desktop, clicking a control, and where a frame draws its border.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/support/native_qt.h"
#include "tests/support/ui_doubles.h"
#include "ui/form.h"

namespace testing_support {

// Makes the window the active one and waits until the application has it so: only then do
// key events go to its focus widget (the platform tells of the activation by a queued event).
inline void MakeActive(QWidget* w) {
    w->activateWindow();
    (void)QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
    QApplication::processEvents();
}

// Shows the form modeless and makes its window the active one.
inline void ShowActive(ui::Form& form) {
    form.Show();
    MakeActive(testing_support::NativeWindow(form));
}

// Where a frame draws its top border and its caption, in rows of its own picture: the border
// in a column right of the caption, the caption as the rows its text covers in its columns.
struct FrameRows {
    int border = -1;
    int captionTop = -1;
    int captionBottom = -1;
};
inline FrameRows RowsOfFrame(QWidget* widget) {
    auto* frame = qobject_cast<QGroupBox*>(widget);
    FrameRows rows;
    if (frame == nullptr) {
        return rows;
    }
    const QImage image = frame->grab().toImage();
    const int clear = image.width() * 3 / 4;
    const QRgb background = image.pixel(clear, 0);
    for (int y = 0; y < image.height() && rows.border < 0; ++y) {
        if (image.pixel(clear, y) != background) {
            rows.border = y;
        }
    }
    // The caption's columns, a little inside its text so that no border is among them, and
    // the rows of one line of the frame's font from the top.
    const int from = 8;
    const int to = std::min(image.width() / 2,
                            from + frame->fontMetrics().horizontalAdvance(frame->title()) - 2);
    const int below = std::min(frame->fontMetrics().height(), image.height());
    for (int y = 0; y < below; ++y) {
        for (int x = from; x < to; ++x) {
            if (image.pixel(x, y) != background) {
                rows.captionTop = rows.captionTop < 0 ? y : rows.captionTop;
                rows.captionBottom = y;
                break;
            }
        }
    }
    return rows;
}

inline void Click(ui::Control& control) {
    QTest::mouseClick(testing_support::NativeWidget(control), Qt::LeftButton);
}

// Pastes the text through the box's own context menu, as a user choosing "Paste" there does.
inline void PasteFromContextMenu(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
        return a->text().startsWith(QStringLiteral("&Paste"));
    });
    ASSERT_NE(paste, actions.end());
    (*paste)->trigger();
}

// Drops the text on the box, as a drag from another program does.
inline void DropText(QLineEdit* edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &dropped);
}

} // namespace testing_support
