// What the toolkit asks of a form it has just shown modal: an action to run first inside the
// form's modal loop. The program's own watch has none; tests answer modal forms through an
// installed one (tests/support/modal_actions.h).
#pragma once

#include <functional>

namespace ui {

class Form;

class ModalWatch {
public:
    ModalWatch() = default;
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;
    virtual ~ModalWatch() = default;
    // Asked once per modal showing, before its loop runs; an empty action runs nothing.
    virtual std::function<void()> FirstInside(Form& form) = 0;
};

// The installed watch, else the program's own (which has no action).
ModalWatch& CurrentModalWatch();
// Installs a watch (not owned); nullptr restores the program's own.
void SetModalWatch(ModalWatch* watch);

} // namespace ui
