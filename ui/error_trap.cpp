#include "ui/error_trap.h"

#include <deque>
#include <new>

#include "core/errors.h"
#include "platform/paths.h"
#include "ui/services.h"

namespace ui {
namespace {
bool ending = false;
int running = 0; // trapped actions under way, nested ones counted
bool draining = false;
std::deque<std::function<void()>> waiting;

void RunWaiting() {
    draining = true;
    while (!waiting.empty() && !ending) {
        const std::function<void()> action = std::move(waiting.front());
        waiting.pop_front();
        Trapped(action);
    }
    draining = false;
}

core::Text Report(int number, const core::Text& detail = core::Text()) {
    return u"実行時エラー '" + core::NumberText(number) + u"':\n\n" +
           core::ErrorDescription(number) + detail;
}
} // namespace

core::Text ErrorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::RuntimeError& e) {
        // A file error names the file, as the user knows it here.
        return Report(e.Number(), e.Detail().empty()
                                      ? core::Text()
                                      : u"\n\n" + platform::NativeDisplayName(e.Detail()));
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
    ++running;
    try {
        action();
        --running;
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
    if (running == 0 && !draining && !waiting.empty()) {
        RunWaiting();
    }
}

void AfterHandlers(std::function<void()> action) {
    if (ending) {
        return;
    }
    if (running > 0 || draining) {
        waiting.push_back(std::move(action));
        return;
    }
    Trapped(action);
}

} // namespace ui
