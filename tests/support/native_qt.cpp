// The Qt objects behind forms, controls and menus, for tests; each loads its form first.
#include "tests/support/native_qt.h"

#include "platform/icon_file_qt.h"
#include "ui/qt/convert_qt_p.h"
#include "ui/qt/form_qt_p.h"

namespace testing_support {

using ui::qt::FormPeer;

// The caller gets a bare pointer and no ownership: the window stays with the peer.
QWidget* NativeWindow(ui::Form& form) {
    return FormPeer::Of(form).window.get();
}
QWidget* NativeClient(ui::Form& form) {
    return FormPeer::Of(form).client;
}
QWidget* NativeWidget(ui::Control& control) {
    return FormPeer::Of(control).widget;
}
QMenu* NativeMenu(ui::Menu& menu) {
    return FormPeer::Of(menu).menu;
}
QAction* NativeAction(ui::Menu& menu) {
    return FormPeer::Of(menu).action;
}
QImage SurfaceImage(ui::PictureBox& picture) {
    // A picture area's surface hangs on its own surface widget, while a form's sits directly on
    // the peer.
    return FormPeer::Of(picture).surfaceWidget->surface->Image();
}
QImage SurfaceImage(ui::Form& form) {
    return FormPeer::Of(form).surface->Image();
}
QIcon IconOfHandle(int64_t handle) {
    const core::Text path = ui::IconPath(handle);
    // An empty path becomes a null QIcon, so a test can check isNull() and no file is looked up.
    return path.empty() ? QIcon() : platform::IconFromFile(ui::qt::ToQString(path));
}

} // namespace testing_support
