// The global services on Qt: message boxes with Japanese buttons, the beep, screen metrics from
// the primary screen, the Tab stroke as a real key event to the focused widget, and the
// clipboard's text.
#include "ui/qt/services_qt_p.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <vector>

#include "ui/qt/convert_qt_p.h"
#include "ui/services.h"

namespace ui {
namespace {
// Implements the message box, beep and desktop services over Qt and registers them through
// InstallDefaultServices. A message box request packs its buttons, icon and default button into
// one integer; Show unpacks it, runs the box modally and maps the clicked button back to a number.
// The desktop service reads the screen, focus and clipboard afresh on each call, so it keeps no
// state that could go stale. Screen queries have fixed fallbacks for when there is no primary
// screen.
float TwipsPerPixel(bool horizontal) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi =
        s == nullptr ? 96.0 : (horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY());
    // An inch is 1440 twips, so 96 dpi gives 15 twips per pixel and 120 dpi gives 12. The inner
    // test keeps a zero dpi out of the division.
    return static_cast<float>(1440.0 / (dpi > 0 ? dpi : 96.0));
}
QSize ScreenSize() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s == nullptr ? QSize(1024, 768) : s->geometry().size();
}

// A modal QMessageBox over the active window; the answer is the classic button number.
class QtMessageBoxes : public MessageBoxService {
public:
    int Show(const Text& prompt, int32_t buttons, const Text& title) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        QString caption = qt::ToQString(title);
        if (caption.isEmpty()) {
            // An empty title becomes the program's file name without its last suffix.
            caption = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        }
        box.setWindowTitle(caption);
        box.setText(qt::ToQString(prompt));
        // Without this Qt guesses the format, and a prompt that looks like markup would be
        // rendered as rich text.
        box.setTextFormat(Qt::PlainText);
        // Separate bit fields of the one integer: 0x124 gives icon 0x20 here, button set 4 from
        // the low three bits, and default index 1 from bits 8 and 9.
        switch (buttons & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
        }
        struct Choice {
            const char16_t* caption;
            QMessageBox::ButtonRole role;
            int answer;
        };
        // Kept in the classic button order, because both the default index and the answer lookup
        // count positions in it. The roles only steer Qt's layout and its choice of the Escape
        // button.
        std::vector<Choice> choices;
        const Choice ok{u"OK", QMessageBox::AcceptRole, vbOK};
        const Choice cancel{u"キャンセル", QMessageBox::RejectRole, vbCancel};
        const Choice yes{u"はい(&Y)", QMessageBox::YesRole, vbYes};
        const Choice no{u"いいえ(&N)", QMessageBox::NoRole, vbNo};
        switch (buttons & 7) {
        case vbOKCancel:
            choices = {ok, cancel};
            break;
        case vbAbortRetryIgnore:
            choices = {{u"中止(&A)", QMessageBox::RejectRole, vbAbort},
                       {u"再試行(&R)", QMessageBox::AcceptRole, vbRetry},
                       {u"無視(&I)", QMessageBox::AcceptRole, vbIgnore}};
            break;
        case vbYesNoCancel:
            choices = {yes, no, cancel};
            break;
        case vbYesNo:
            choices = {yes, no};
            break;
        case vbRetryCancel:
            choices = {{u"再試行(&R)", QMessageBox::AcceptRole, vbRetry}, cancel};
            break;
        default:
            choices = {ok};
            break;
        }
        std::vector<QPushButton*> made;
        for (const Choice& c : choices) {
            made.push_back(box.addButton(qt::ToQString(c.caption), c.role));
        }
        // Zero-based: 0x100 picks the second button. The field can reach 3 and a set may have a
        // single button, so an index past the end falls back to the first.
        const size_t preferred = static_cast<size_t>((buttons >> 8) & 3);
        box.setDefaultButton(made[preferred < made.size() ? preferred : 0]);
        // Runs a nested event loop, so timers and other events are still handled before Show
        // returns.
        box.exec();
        // With custom buttons the result of exec is not a usable answer, so the clicked button is
        // found by pointer; made[i] was created from choices[i].
        for (size_t i = 0; i < made.size(); ++i) {
            if (box.clickedButton() == made[i]) {
                return choices[i].answer;
            }
        }
        // Closed without a button: the cancelling answer, or the only one.
        return (buttons & 7) == vbYesNo ? vbNo : choices.back().answer;
    }
};

class QtBeep : public BeepService {
public:
    void Beep() override { QApplication::beep(); }
};

// The primary screen's metrics, the Tab as a real key event to the focused widget, and the
// clipboard's text.
class QtDesktop : public DesktopService {
public:
    // The qualifier matters: the bare name would find this member and recurse without end.
    float TwipsPerPixel(bool horizontal) override { return ui::TwipsPerPixel(horizontal); }
    int ScreenPixels(bool horizontal) override {
        const QSize size = ScreenSize();
        return horizontal ? size.width() : size.height();
    }
    void SendTab() override {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            return;
        }
        // sendEvent delivers at once and does not take ownership, so the events can live on the
        // stack; postEvent would need them on the heap.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &release);
    }
    Text ClipboardText() override {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        // Qt returns an empty string when the clipboard holds no text, so that case and a missing
        // clipboard both give empty text.
        return clipboard != nullptr ? qt::FromQString(clipboard->text()) : Text();
    }
};

} // namespace

namespace qt {
MessageBoxService& ToolkitMessageBoxes() {
    static QtMessageBoxes boxes;
    return boxes;
}

void InstallDefaultServices() {
    // Static because the services are registered by address and must outlive this call.
    static QtBeep beep;
    static QtDesktop desktop;
    SetMessageBoxService(&ToolkitMessageBoxes());
    SetBeepService(&beep);
    SetDesktopService(&desktop);
}
} // namespace qt

} // namespace ui
