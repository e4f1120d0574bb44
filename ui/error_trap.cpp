#include "ui/error_trap.h"

#include <new>

#include "core/errors.h"
#include "ui/services.h"

namespace ui {
namespace {
bool ending = false;

core::Text Report(int number, const core::Text& description) {
    return u"実行時エラー '" + core::NumberText(number) + u"':\n\n" + description;
}
} // namespace

core::Text ErrorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::RuntimeError& e) {
        return Report(e.Number(), e.Description());
    } catch (const std::bad_alloc&) {
        return Report(7, u"メモリが不足しています。");
    } catch (const std::exception& e) {
        return Report(51, u"内部エラーです。 (" + core::FromUtf8(e.what()) + u")");
    } catch (...) {
        return Report(51, u"内部エラーです。");
    }
}

bool Ending() {
    return ending;
}

void Trapped(const std::function<void()>& action) noexcept {
    if (ending) {
        return;
    }
    try {
        action();
    } catch (...) {
        // From here no handler runs: the box's own event loop may deliver other events.
        ending = true;
        core::Text message;
        try {
            message = ErrorMessage(std::current_exception());
            MsgBox(message, vbOKOnly + vbCritical);
        } catch (...) {
        }
        EndProcess(1);
    }
}

} // namespace ui
