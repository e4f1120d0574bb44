#include "ui/platform_hooks.h"

#include "platform/tray_icon.h"
#include "platform/window_manager.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/services.h"

namespace ui {
namespace {

// Runs `change` on the form of a handle; false when no form has it.
template <class Change> bool OnForm(platform::HWND hWnd, Change change) {
    Form* form = FormByHwnd(hWnd);
    if (form == nullptr) {
        return false;
    }
    change(*form);
    return true;
}

// The window-manager calls change the toolkit's windows through the toolkit, so a form's own
// state (Form::CloseEnabled, Form::Topmost, ListBox::HorizontalExtent) follows them.
class ToolkitWindowHooks final : public platform::WindowStateHooks {
public:
    bool SetCloseEnabled(platform::HWND hWnd, bool enabled) override {
        return OnForm(hWnd, [enabled](Form& form) { form.SetCloseEnabled(enabled); });
    }
    bool SetTopmost(platform::HWND hWnd, bool topmost) override {
        return OnForm(hWnd, [topmost](Form& form) { form.SetTopmost(topmost); });
    }
    bool Show(platform::HWND hWnd) override {
        return OnForm(hWnd, [](Form& form) { form.SetVisible(true); });
    }
    bool SetHorizontalExtent(platform::HWND hWnd, int32_t pixels) override {
        ListBox* list = ListOf(hWnd);
        if (list == nullptr) {
            return false;
        }
        list->SetHorizontalExtent(pixels);
        return true;
    }
    int32_t HorizontalExtent(platform::HWND hWnd) override {
        ListBox* list = ListOf(hWnd);
        return list == nullptr ? -1 : list->HorizontalExtent();
    }

private:
    static ListBox* ListOf(platform::HWND hWnd) {
        Control* c = ControlByHwnd(hWnd);
        return c != nullptr && c->Kind() == ControlKind::ListBox ? static_cast<ListBox*>(c)
                                                                 : nullptr;
    }
};

} // namespace

void InstallPlatformHooks() {
    static ToolkitWindowHooks windowHooks;
    platform::SetWindowStateHooks(&windowHooks);
    // The shell reports the mouse message in place of the horizontal coordinate, in pixels;
    // the window sees it in twips.
    platform::SetTrayMessageSink(
        [](platform::HWND hWnd, uint32_t callbackMessage, uint32_t mouseMessage) {
            if (callbackMessage != platform::WM_MOUSEMOVE) {
                return;
            }
            DeliverMouseMove(hWnd, 0, 0,
                             static_cast<float>(mouseMessage) * Screen::TwipsPerPixelX(), 0);
        });
    platform::SetIconPathResolver([](uint32_t hIcon) { return IconPath(hIcon); });
    platform::SetForegroundHandler(
        [](platform::HWND hWnd) { return OnForm(hWnd, [](Form& form) { form.SetForeground(); }); });
}

} // namespace ui
