// A form's tray menu for trays that draw an icon's menu themselves: a menu of its own whose
// entries mirror the items of the form's menu (caption with its access key, visible, enabled,
// checked) and follow their changes. The desktop may choose an entry inside a call it waits on
// (a StatusNotifier host's DBusMenu event): the item's Click runs from the event loop after.
#include "ui/qt/tray_menu_qt_p.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>

#include "platform/tray_icon.h"
#include "ui/menu.h"
#include "ui/qt/form_qt_p.h"
#include "ui/qt/menu_qt_p.h"
#include "ui/qt/peer_qt_p.h"

namespace ui {
namespace qt {
namespace {

struct TrayMenu {
    Menu* source = nullptr;
    std::unique_ptr<QMenu> mirror;
    bool stale = true; // built from actions that are gone, or never built
};

std::map<const Form*, TrayMenu>& TrayMenus() {
    static std::map<const Form*, TrayMenu> menus;
    return menus;
}

void Follow(const QAction& from, QAction& to) {
    to.setText(from.text());
    to.setVisible(from.isVisible());
    to.setEnabled(from.isEnabled());
    to.setCheckable(from.isCheckable());
    to.setChecked(from.isChecked());
}

} // namespace

QMenu* TrayMenuFor(Form& form) {
    Menu* named = form.TrayMenu();
    if (named == nullptr) {
        return nullptr;
    }
    TrayMenu& tray = TrayMenus()[&form];
    if (tray.source != named) {
        tray.source = named;
        tray.stale = true;
    }
    if (!tray.mirror) {
        tray.mirror = std::make_unique<QMenu>();
    }
    if (!tray.stale) {
        return tray.mirror.get();
    }
    tray.stale = false;
    QMenu* mirror = tray.mirror.get();
    mirror->clear();
    // Built again whenever the form's menus were: an unloaded form that loads again.
    const auto build = [&tray, mirror](auto& self, Menu& owner, QMenu& into) -> void {
        for (Menu* item : owner.Items()) {
            QAction* from = FormPeer::Of(*item).action;
            QAction* to = nullptr;
            if (from->isSeparator()) {
                to = into.addSeparator();
            } else if (!item->Items().empty()) {
                QMenu* sub = into.addMenu(from->text());
                to = sub->menuAction();
                self(self, *item, *sub);
            } else {
                to = into.addAction(from->text());
                QPointer<QAction> source(from);
                QObject::connect(to, &QAction::triggered, mirror, [item, source] {
                    // Never inside the desktop's call: once it has had its answer.
                    QTimer::singleShot(0, [item, source] {
                        if (source.isNull() || !source->isEnabled()) {
                            return; // the form unloaded, or the item was disabled meanwhile
                        }
                        Dispatch([item] {
                            if (item->Click) {
                                item->Click();
                            }
                        });
                    });
                });
            }
            Follow(*from, *to);
            QObject::connect(from, &QAction::changed, to, [from, to] { Follow(*from, *to); });
            QObject::connect(from, &QObject::destroyed, mirror, [&tray] { tray.stale = true; });
        }
    };
    build(build, *tray.source, *mirror);
    return mirror;
}

void ForgetTrayMenu(const Menu& menu) {
    for (auto it = TrayMenus().begin(); it != TrayMenus().end();) {
        it = it->second.source == &menu ? TrayMenus().erase(it) : std::next(it);
    }
}

} // namespace qt
} // namespace ui
