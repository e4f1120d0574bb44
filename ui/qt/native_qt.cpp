// The Qt objects behind forms, controls and menus, for tests and for realisations that need a
// widget; each loads its form first.
#include "ui/qt/native.h"

#include "platform/icon_file_qt.h"
#include "ui/qt/toolkit_p.h"

namespace ui {

namespace qt {

QWidget* NativeWindow(Form& form) {
    return FormPeer::Of(form).window.get();
}
QWidget* NativeClient(Form& form) {
    return FormPeer::Of(form).client;
}
QWidget* NativeWidget(Control& control) {
    return FormPeer::Of(control).widget;
}
QMenu* NativeMenu(Menu& menu) {
    return FormPeer::Of(menu).menu;
}
QAction* NativeAction(Menu& menu) {
    return FormPeer::Of(menu).action;
}
QImage SurfaceImage(PictureBox& picture) {
    return FormPeer::Of(picture).surfaceWidget->surface->Image();
}
QImage SurfaceImage(Form& form) {
    return FormPeer::Of(form).surface->Image();
}
QIcon IconOfHandle(int64_t handle) {
    const core::Text path = IconPath(handle);
    return path.empty() ? QIcon() : platform::IconFromFile(ToQString(path));
}

} // namespace qt
} // namespace ui
