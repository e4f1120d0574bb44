// Answers modal showings in turn: QueueModalAction's actions each run once inside the next
// modal loop, with the form shown modal. The queue empties at the end of every test.
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "ui/form.h"
#include "ui/modal_watch.h"

namespace testing_support {

class ModalActions final : public ui::ModalWatch {
public:
    static ModalActions& Instance() {
        static ModalActions actions;
        return actions;
    }
    std::function<void()> FirstInside(ui::Form& form) override {
        if (queue.empty()) {
            return {};
        }
        auto action = std::move(queue.front());
        queue.pop_front();
        return [&form, action = std::move(action)] { action(form); };
    }
    std::deque<std::function<void(ui::Form&)>> queue;
};

// Queue several to drive several modal showings in turn.
inline void QueueModalAction(std::function<void(ui::Form&)> action) {
    ui::SetModalWatch(&ModalActions::Instance());
    ModalActions::Instance().queue.push_back(std::move(action));
}

} // namespace testing_support
