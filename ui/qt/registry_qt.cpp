// The form registry: every form alive, the single instances and their reset, the lookup by
// native handle and the icon handles.
#include "ui/qt/registry_qt_p.h"

#include <QWidget>

#include <algorithm>

#include "ui/form.h"
#include "ui/qt/form_qt_p.h"

namespace ui {

namespace qt {

// Keeps process-wide lists of forms, instance resets and icon paths, and searches them on request.
// A window handle is resolved by walking the forms, and for a control each built form's controls
// too, so no handle table has to follow native windows as they come and go. DeliverMouseMove rests
// on the form search. Icon handles are positions in the path list, given out by IconHandleOf and
// read back by IconPath.
std::vector<Form*>& AllForms() {
    static std::vector<Form*> forms;
    return forms;
}

bool AnyFormIsLoaded() {
    return std::any_of(AllForms().begin(), AllForms().end(), [](Form* f) { return f->IsLoaded(); });
}

namespace {
std::vector<QString>& IconPaths() {
    static std::vector<QString> paths;
    return paths;
}
} // namespace

int64_t IconHandleOf(const QString& path) {
    auto& paths = IconPaths();
    auto it = std::find(paths.begin(), paths.end(), path);
    if (it == paths.end()) {
        paths.push_back(path);
        it = paths.end() - 1;
    }
    // The handle is the index plus one, so 0 names no icon: the first path gets 1, and IconPath(1)
    // reads paths[0]. Removing or reordering entries would make handles already given out name
    // other files.
    return static_cast<int64_t>(it - paths.begin()) + 1;
}

} // namespace qt

namespace detail {
namespace {
std::vector<std::pair<Form*, void (*)()>>& Instances() {
    static std::vector<std::pair<Form*, void (*)()>> instances;
    return instances;
}
} // namespace
void RegisterInstance(Form* form, void (*reset)()) {
    Instances().emplace_back(form, reset);
}
} // namespace detail

void DestroyForms() {
    // The list is taken out before the resets run, so one that registers an instance cannot
    // disturb the loop. Later registrations are reset first.
    auto instances = std::move(detail::Instances());
    detail::Instances().clear();
    for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
        it->second();
    }
}

Form* FormByHwnd(int64_t hWnd) {
    // internalWinId gives 0 for a widget without a native window and does not create one, so 0
    // would otherwise match such a form.
    if (hWnd == 0) {
        return nullptr;
    }
    for (Form* f : qt::AllForms()) {
        // A form without widgets has no handle yet.
        if (f->HasWidgets() &&
            static_cast<int64_t>(qt::FormPeer::Of(*f).window->internalWinId()) == hWnd) {
            return f;
        }
    }
    return nullptr;
}

Control* ControlByHwnd(int64_t hWnd) {
    if (hWnd == 0) {
        return nullptr;
    }
    for (Form* f : qt::AllForms()) {
        if (!f->HasWidgets() || !qt::FormPeer::Of(*f).controlsBuilt) {
            continue; // controls without widgets have no handle yet
        }
        for (Control* c : f->Controls()) {
            if (static_cast<int64_t>(qt::FormPeer::Of(*c).widget->internalWinId()) == hWnd) {
                return c;
            }
        }
    }
    return nullptr;
}

bool DeliverMouseMove(int64_t hWnd, int16_t Button, int16_t Shift, float X, float Y) {
    Form* f = FormByHwnd(hWnd);
    if (f == nullptr) {
        return false;
    }
    f->RaiseMouseMove(Button, Shift, X, Y);
    return true;
}

core::Text IconPath(int64_t iconHandle) {
    const auto& paths = qt::IconPaths();
    if (iconHandle < 1 || iconHandle > static_cast<int64_t>(paths.size())) {
        return {};
    }
    return paths[static_cast<size_t>(iconHandle - 1)].toStdU16String();
}

} // namespace ui
