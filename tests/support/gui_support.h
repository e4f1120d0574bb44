// Helpers for GUI tests: recording doubles of the message box and the beep, and showing a
// form as the active window so that focus and key events behave as on a desktop.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <deque>
#include <vector>

#include "ui/form.h"
#include "ui/qt/native.h"
#include "ui/services.h"

namespace sora_test {

// Records every box and answers from a script (then vbOK, or vbNo to a question).
class RecordingBoxes : public ui::MessageBoxService {
public:
    struct Call {
        core::Text prompt;
        int32_t buttons;
        core::Text title;
    };
    RecordingBoxes() { ui::SetMessageBoxService(this); }
    ~RecordingBoxes() override { ui::SetMessageBoxService(nullptr); }
    int Show(const core::Text& prompt, int32_t buttons, const core::Text& title) override {
        calls.push_back({prompt, buttons, title});
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        const int32_t kind = buttons & 7;
        return kind == ui::vbYesNo || kind == ui::vbYesNoCancel ? ui::vbNo : ui::vbOK;
    }
    std::vector<Call> calls;
    std::deque<int> answers;
};

class CountingBeep : public ui::BeepService {
public:
    CountingBeep() { ui::SetBeepService(this); }
    ~CountingBeep() override { ui::SetBeepService(nullptr); }
    void Beep() override { ++count; }
    int count = 0;
};

// Shows the form modeless and makes its window the active one.
inline void ShowActive(ui::Form& form) {
    form.Show();
    QWidget* w = ui::qt::NativeWindow(form);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w, 2000);
    QApplication::processEvents();
}

inline void Click(ui::Control& control) {
    QTest::mouseClick(ui::qt::NativeWidget(control), Qt::LeftButton);
}

} // namespace sora_test
