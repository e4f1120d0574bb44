#include "ui/qt/platform_hooks_qt_p.h"

#include <QCoreApplication>

#include "platform/event_pump.h"
#include "platform/tray_icon.h"
#include "platform/window_manager.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/qt/tray_menu_qt_p.h"
#include "ui/services.h"

namespace ui::qt {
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

// The shell's calls for the windows' tray icons.
class ToolkitTrayWindows final : public platform::TrayWindows {
public:
    // The shell reports the mouse message in place of the horizontal coordinate, in pixels;
    // the window sees it in twips.
    void Message(platform::HWND hWnd, uint32_t callbackMessage, uint32_t mouseMessage) override {
        if (callbackMessage != platform::WM_MOUSEMOVE) {
            return;
        }
        DeliverMouseMove(hWnd, 0, 0, static_cast<float>(mouseMessage) * Screen::TwipsPerPixelX(),
                         0);
    }
    core::Text IconPath(uint32_t hIcon) override { return ui::IconPath(hIcon); }
    bool SetForeground(platform::HWND hWnd) override {
        return OnForm(hWnd, [](Form& form) { form.SetForeground(); });
    }
    QMenu* TrayMenu(platform::HWND hWnd) override {
        Form* form = FormByHwnd(hWnd);
        return form != nullptr ? TrayMenuFor(*form) : nullptr;
    }
};

// Library routines that work for a while let the window events run.
class ToolkitEventPump final : public platform::EventPump {
public:
    void Pump() override { QCoreApplication::processEvents(); }
};

} // namespace

void InstallPlatformHooks() {
    static ToolkitWindowHooks windowHooks;
    static ToolkitTrayWindows trayWindows;
    static ToolkitEventPump pump;
    platform::SetWindowStateHooks(&windowHooks);
    platform::SetTrayWindows(&trayWindows);
    platform::SetEventPump(&pump);
}

} // namespace ui::qt
