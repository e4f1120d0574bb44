// The error trap around every event dispatch and around start-up. An error that nothing
// trapped ends the program: a message box names the number and the description, and the
// process ends at once; no other handler runs, nothing is saved. No exception crosses into Qt.
// The trap also knows whether a handler is running, so that work which must not cut into one
// (a change of date) can wait for the outermost to return.
#pragma once

#include <exception>
#include <functional>

#include "core/text.h"

namespace ui {

// Runs the action; any exception is reported and ends the process (never returns then).
void Trapped(const std::function<void()>& action) noexcept;

// The text of the error box for an exception: "実行時エラー 'N':" and the description, then
// the file for a file error.
core::Text ErrorMessage(const std::exception_ptr& error);

// True once an error is being reported: dispatch runs no further handler.
bool Ending();

// Runs the action inside the trap now when no trapped handler is running; otherwise once the
// outermost one has returned (a modal window shown from a handler has closed by then). Actions
// that wait run in the order they came.
void AfterHandlers(std::function<void()> action);

} // namespace ui
