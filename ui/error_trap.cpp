#include "ui/error_trap.h"

#include <new>

#include "core/errors.h"
#include "ui/services.h"

namespace ui {
namespace {
bool ending = false;

core::Text Report(int number, const core::Text& detail = core::Text()) {
    return u"実行時エラー '" + core::NumberText(number) + u"':\n\n" +
           core::ErrorDescription(number) + detail;
}
} // namespace

core::Text ErrorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::RuntimeError& e) {
        return Report(e.Number());
    } catch (const std::bad_alloc&) {
        return Report(core::kOutOfMemory);
    } catch (const std::exception& e) {
        // What the library said is all there is to tell the fault by.
        return Report(core::kInternalError, u" (" + core::FromUtf8(e.what()) + u")");
    } catch (...) {
        return Report(core::kInternalError);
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
