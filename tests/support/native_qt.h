// The Qt objects behind forms, controls and menus, for tests that drive real widgets. Each
// loads the form first.
#pragma once

#include <QIcon>
#include <QImage>

#include <cstdint>

#include "ui/form.h"

class QAction;
class QMenu;
class QWidget;

namespace testing_support {

QWidget* NativeWindow(ui::Form& form);
// The client area below the menu bar: controls and the form's drawing live here.
QWidget* NativeClient(ui::Form& form);
QWidget* NativeWidget(ui::Control& control);
// A top-level menu's QMenu, and the action of a menu or item.
QMenu* NativeMenu(ui::Menu& menu);
QAction* NativeAction(ui::Menu& menu);
// The persistent image of a picture area or a form.
QImage SurfaceImage(ui::PictureBox& picture);
QImage SurfaceImage(ui::Form& form);
// The icon behind an icon handle (Form::IconHandle).
QIcon IconOfHandle(int64_t handle);

} // namespace testing_support
