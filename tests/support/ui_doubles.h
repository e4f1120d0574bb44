// Doubles of the toolkit's message boxes and beep: every box is recorded and answered from a
// script, every beep counted. Each installs itself for its lifetime and then gives back what
// was installed before it (the test main's own guard, say). No widget needed.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

#include "core/text.h"
#include "ui/services.h"

namespace testing_support {

// Records every box and answers from the script `answers`, then vbOK (vbNo to a question).
class RecordingBoxes : public ui::MessageBoxService {
public:
    struct Call {
        core::Text prompt;
        int32_t buttons;
        core::Text title;
    };
    RecordingBoxes() : previous_(&ui::CurrentMessageBoxService()) {
        ui::SetMessageBoxService(this);
    }
    ~RecordingBoxes() override { ui::SetMessageBoxService(previous_); }
    RecordingBoxes(const RecordingBoxes&) = delete;
    RecordingBoxes& operator=(const RecordingBoxes&) = delete;

    int Show(const core::Text& prompt, int32_t buttons, const core::Text& title) override {
        calls.push_back({prompt, buttons, title});
        if (printToStderr) {
            // A test that watches the process end sees the box in the child's output.
            std::fprintf(stderr, "BOX [%s] %s\n", core::ToUtf8(title).c_str(),
                         core::ToUtf8(prompt).c_str());
            std::fflush(stderr);
        }
        if (whileShown) {
            whileShown();
        }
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
    // Runs while the box is up (a clock moving on, a second click).
    std::function<void()> whileShown;
    bool printToStderr = false;

private:
    ui::MessageBoxService* previous_;
};

class CountingBeep : public ui::BeepService {
public:
    CountingBeep() : previous_(&ui::CurrentBeepService()) { ui::SetBeepService(this); }
    ~CountingBeep() override { ui::SetBeepService(previous_); }
    CountingBeep(const CountingBeep&) = delete;
    CountingBeep& operator=(const CountingBeep&) = delete;
    void Beep() override { ++count; }
    int count = 0;

private:
    ui::BeepService* previous_;
};

} // namespace testing_support
