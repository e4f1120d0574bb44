// The Qt objects behind forms, controls and menus, for tests that drive real widgets and for
// realisations that need a widget (dialogs owned by a window). Each loads the form first.
#pragma once

#include <QIcon>
#include <QImage>

#include <cstdint>

#include "ui/form.h"
#include "ui/services.h"

class QAction;
class QMenu;
class QWidget;

namespace ui::qt {

QWidget* NativeWindow(Form& form);
// The client area below the menu bar: controls and the form's drawing live here.
QWidget* NativeClient(Form& form);
QWidget* NativeWidget(Control& control);
// A top-level menu's QMenu, and the action of a menu or item.
QMenu* NativeMenu(Menu& menu);
QAction* NativeAction(Menu& menu);
// The persistent image of a picture area or a form.
QImage SurfaceImage(PictureBox& picture);
QImage SurfaceImage(Form& form);
// The icon behind an icon handle (Form::IconHandle).
QIcon IconOfHandle(int64_t handle);
// The toolkit's own message boxes (QMessageBox with Japanese buttons), the default service.
MessageBoxService& ToolkitMessageBoxes();

} // namespace ui::qt
