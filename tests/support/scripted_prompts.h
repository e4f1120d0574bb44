// The shell file operation's prompts for tests: records every progress, step, question and
// failure, answers questions from a script, and cancels at a chosen step.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/shell_operation_p.h"

namespace testing_support {

class ScriptedPrompts final : public platform::ShellPrompts {
public:
    struct Question {
        core::Text title;
        core::Text text;
        bool offerAll;
    };
    bool CanShow() override { return canShow; }
    void Progress(const core::Text& title, int total) override {
        progressTitle = title;
        progressTotal = total;
    }
    bool Step(const core::Text& name) override {
        steps.push_back(name);
        return static_cast<int>(steps.size()) != cancelAtStep;
    }
    void Advance() override { ++advanced; }
    platform::ShellAnswer Ask(const core::Text& title, const core::Text& text,
                              bool offerAll) override {
        questions.push_back({title, text, offerAll});
        if (answers.empty()) {
            return platform::ShellAnswer::Cancel;
        }
        const platform::ShellAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void Fail(const core::Text& text) override { failures.push_back(text); }

    bool canShow = true;
    std::deque<platform::ShellAnswer> answers; // then Cancel
    int cancelAtStep = 0;                      // 1 for the first step; 0 never
    core::Text progressTitle;
    int progressTotal = -1;
    std::vector<core::Text> steps;
    int advanced = 0;
    std::vector<Question> questions;
    std::vector<core::Text> failures;
};

} // namespace testing_support
