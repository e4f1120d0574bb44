/*
 * Carries out the classic window-manager calls on Qt widgets, with each system menu kept as plain
 * data. Editing a menu item changes only that data; the window follows at the next DrawMenuBar,
 * which looks for an enabled Close item. The close button, the topmost state, showing and the list
 * extent are offered to the current WindowStateHooks first, and the widget behind the handle is
 * changed only when the hooks decline. Between calls, an event filter on the window and a delegate
 * on the list view hold what Qt has no place for.
 */
#include "platform/window_manager.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QCursor>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include "core/cp932.h"
#include "platform/handle_widgets_p.h"
#include "platform/service.h"

namespace platform {
namespace {

struct MenuItem {
    uintptr_t id;
    std::string text; // code page 932
    // 0 is an enabled text item, as MF_STRING has no bit of its own.
    uint32_t flags;
};

// Builds a new list at each call, so a restored menu shares nothing with the edited one. The
// separator counts as a position: it is at 5 and Close at 6, counted from 0.
std::vector<MenuItem> DefaultSystemMenu() {
    const auto item = [](uintptr_t id, const char16_t* text) {
        return MenuItem{id, core::cp932::Encode(text), MF_STRING};
    };
    return {item(SC_RESTORE, u"元のサイズに戻す(&R)"), item(SC_MOVE, u"移動(&M)"),
            item(SC_SIZE, u"サイズ変更(&S)"),          item(SC_MINIMIZE, u"最小化(&N)"),
            item(SC_MAXIMIZE, u"最大化(&X)"),          MenuItem{0, std::string(), MF_SEPARATOR},
            item(SC_CLOSE, u"閉じる(&C)\tAlt+F4")};
}

// Refuses the window manager's close requests (title bar button, Alt+F4) while the system
// menu has no enabled Close item; the program's own closing goes through.
class CloseGuard final : public QObject {
public:
    explicit CloseGuard(QWidget* window) : QObject(window) {
        // DrawMenuBar finds the guard again by this name, so both strings must stay the same, or
        // each call would add another guard.
        setObjectName(QStringLiteral("platformCloseGuard"));
        window->installEventFilter(this);
    }
    bool enabled = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!enabled && event->type() == QEvent::Close && event->spontaneous()) {
            // Ignoring the event keeps the window open; returning true also keeps it from the
            // window's own closeEvent, which could accept it again.
            event->ignore();
            return true;
        }
        return false;
    }
};

// Widens every row of a list view to the extent, so the view scrolls sideways over it; the
// view's own delegate still paints and edits.
class ExtentDelegate final : public QAbstractItemDelegate {
public:
    ExtentDelegate(QAbstractItemDelegate* inner, QObject* parent)
        : QAbstractItemDelegate(parent), inner_(inner) {
        // The view listens to the delegate set on it, so size changes of the inner one have to be
        // passed on.
        connect(inner, &QAbstractItemDelegate::sizeHintChanged, this,
                &QAbstractItemDelegate::sizeHintChanged);
    }
    void SetExtent(int extent) {
        extent_ = extent;
        // The extent bears on every row, so the signal names no single index; it makes the view
        // lay out its items again.
        emit sizeHintChanged(QModelIndex());
    }
    int Extent() const { return extent_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (inner_ != nullptr) {
            inner_->paint(painter, option, index);
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = inner_ != nullptr ? inner_->sizeHint(option, index) : QSize();
        // The extent is a minimum: at 300, a row of 120 pixels becomes 300 wide and one of 450
        // stays 450.
        size.setWidth(std::max(size.width(), extent_));
        return size;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        return inner_ != nullptr ? inner_->createEditor(parent, option, index) : nullptr;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (inner_ != nullptr) {
            inner_->setEditorData(editor, index);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (inner_ != nullptr) {
            inner_->setModelData(editor, model, index);
        }
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        if (inner_ != nullptr) {
            inner_->updateEditorGeometry(editor, option, index);
        }
    }

private:
    // Not owned. It turns null when the delegate is destroyed, which the checks in the methods
    // above rely on.
    QPointer<QAbstractItemDelegate> inner_;
    int extent_ = 0;
};

// Shows the window again after a change of its flags, which hides it.
void SetFlags(QWidget* window, Qt::WindowFlags flags) {
    if (window->windowFlags() == flags) {
        return;
    }
    // Read before the flags change, since setWindowFlags hides the window and the answer would
    // then be false.
    const bool visible = window->isVisible();
    window->setWindowFlags(flags);
    if (visible) {
        window->show();
    }
}

class LinuxWindowManagerService final : public WindowManagerService {
public:
    HMENU GetSystemMenu(HWND hWnd, int32_t bRevert) override {
        if (hWnd == 0) {
            return 0;
        }
        auto it = byWindow_.find(hWnd);
        if (it == byWindow_.end()) {
            // The first menu is 0x2004, the next 0x2008. Numbers are not reused, so a handle kept
            // from a destroyed window does not name a later window's menu.
            next_ += 4;
            it = byWindow_.emplace(hWnd, next_).first;
            menus_.emplace(next_, DefaultSystemMenu());
            // The menu goes with its window, so a later window that is given the same handle
            // starts with a menu of its own.
            if (QWidget* widget = qt::WidgetOf(hWnd)) {
                // Copied for the lambda, as next_ may have moved on by the time the window is
                // destroyed.
                const HMENU menu = next_;
                QObject::connect(widget, &QObject::destroyed, &lifetime_, [this, hWnd, menu] {
                    byWindow_.erase(hWnd);
                    menus_.erase(menu);
                });
            }
        }
        // The handle stays the same and now names the restored items, though this call returns 0.
        // The close button follows only at the next DrawMenuBar.
        if (bRevert != 0) {
            menus_[it->second] = DefaultSystemMenu();
            return 0;
        }
        return it->second;
    }

    int32_t GetMenuStringA(HMENU hMenu, uint32_t uIDItem, char* lpString, int32_t nMaxCount,
                           uint32_t uFlag) override {
        const MenuItem* item = Find(hMenu, uIDItem, uFlag);
        if (item == nullptr) {
            return 0;
        }
        // Without a buffer the answer is the full length in bytes, not counting the NUL, so a
        // caller needs one byte more than that.
        if (lpString == nullptr || nMaxCount <= 0) {
            return static_cast<int32_t>(item->text.size());
        }
        // One byte is kept for the NUL: a text of 10 bytes with nMaxCount 8 copies 7 bytes and
        // returns 7.
        const size_t n = std::min(item->text.size(), static_cast<size_t>(nMaxCount - 1));
        std::memcpy(lpString, item->text.data(), n);
        lpString[n] = '\0';
        return static_cast<int32_t>(n);
    }

    int32_t ModifyMenuA(HMENU hMnu, uint32_t uPosition, uint32_t uFlags, uintptr_t uIDNewItem,
                        const char* lpNewItem) override {
        // uFlags has two uses: MF_BYPOSITION decides how uPosition is read, and the state bits
        // become the item's new state.
        MenuItem* item = Find(hMnu, uPosition, uFlags);
        if (item == nullptr) {
            return 0;
        }
        item->id = uIDNewItem;
        // Replaces the old state rather than adding to it, so flags without MF_GRAYED and
        // MF_DISABLED enable the item again. MF_BYPOSITION | MF_GRAYED (0x401) is stored as 0x1.
        item->flags = uFlags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR);
        item->text = (uFlags & MF_SEPARATOR) != 0 || lpNewItem == nullptr ? std::string()
                                                                          : std::string(lpNewItem);
        return 1;
    }

    int32_t DrawMenuBar(HWND hWnd) override {
        // A window whose menu was never asked for keeps its close button. Once it has a menu, an
        // enabled item with SC_CLOSE must be found, so graying that item or giving it another
        // command disables closing.
        bool closeEnabled = true;
        const auto it = byWindow_.find(hWnd);
        if (it != byWindow_.end()) {
            closeEnabled = false;
            for (const MenuItem& item : menus_[it->second]) {
                if (item.id == SC_CLOSE && (item.flags & (MF_GRAYED | MF_DISABLED)) == 0) {
                    closeEnabled = true;
                }
            }
        }
        if (CurrentWindowStateHooks().SetCloseEnabled(hWnd, closeEnabled)) {
            return 1;
        }
        QWidget* widget = qt::WidgetOf(hWnd);
        if (widget == nullptr) {
            return 0;
        }
        // The handle may belong to a child widget, while the flags and the close events are those
        // of its top-level window.
        QWidget* window = widget->window();
        // CloseGuard has no Q_OBJECT of its own, so the search is for a plain QObject by name, and
        // the cast then confirms the type.
        auto* guard = dynamic_cast<CloseGuard*>(window->findChild<QObject*>(
            QStringLiteral("platformCloseGuard"), Qt::FindDirectChildrenOnly));
        if (guard == nullptr) {
            guard = new CloseGuard(window);
        }
        // Needed besides the window flag, because a close request can still arrive by Alt+F4 or
        // from a window manager that shows the button regardless.
        guard->enabled = closeEnabled;
        Qt::WindowFlags flags = window->windowFlags();
        if (!flags.testFlag(Qt::CustomizeWindowHint)) {
            // Spell out the hints the window had by default, so only the close button changes.
            flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (window->windowType() == Qt::Window) {
                flags |= Qt::WindowMinMaxButtonsHint;
            }
        }
        // Makes Qt take the hints as given instead of filling in its defaults, so a cleared close
        // hint stays cleared.
        flags |= Qt::CustomizeWindowHint;
        flags.setFlag(Qt::WindowCloseButtonHint, closeEnabled);
        SetFlags(window, flags);
        return 1;
    }

    int32_t SetCursorPos(int32_t X, int32_t Y) override {
        if (!qt::CanShowWidgets()) {
            return 0;
        }
        QCursor::setPos(X, Y);
        return 1;
    }

    int32_t SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int32_t X, int32_t Y, int32_t cx,
                         int32_t cy, uint32_t uFlags) override {
        QWidget* widget = qt::WidgetOf(hWnd);
        if (widget == nullptr) {
            return 0;
        }
        QWidget* window = widget->window();
        // Stacking, position and size come before showing, so a hidden window appears already in
        // place. SetFlags may hide and show a visible window here. Other values of hWndInsertAfter
        // change nothing.
        if ((uFlags & SWP_NOZORDER) == 0) {
            if (hWndInsertAfter == HWND_TOPMOST) {
                SetTopmost(hWnd, window, true);
            } else if (hWndInsertAfter == HWND_NOTOPMOST) {
                SetTopmost(hWnd, window, false);
            } else if (hWndInsertAfter == HWND_BOTTOM) {
                // A window that stays on top cannot go below the others, so that state ends first.
                SetTopmost(hWnd, window, false);
                window->lower();
            } else if (hWndInsertAfter == HWND_TOP) {
                window->raise();
            }
        }
        if ((uFlags & SWP_NOMOVE) == 0) {
            window->move(X, Y);
        }
        if ((uFlags & SWP_NOSIZE) == 0) {
            window->resize(cx, cy);
        }
        // Showing wins when both flags are given. Only showing is offered to the hooks; hiding
        // goes straight to the widget.
        if ((uFlags & SWP_SHOWWINDOW) != 0) {
            if (!CurrentWindowStateHooks().Show(hWnd)) {
                window->show();
            }
        } else if ((uFlags & SWP_HIDEWINDOW) != 0) {
            window->hide();
        }
        return 1;
    }

    std::intptr_t SendMessageA(HWND hWnd, uint32_t Msg, uintptr_t wParam, std::intptr_t) override {
        // A non-negative extent or an accepted change from the hooks ends the call; otherwise the
        // handle must belong to a QListView, or the answer is 0.
        WindowStateHooks& hooks = CurrentWindowStateHooks();
        if (Msg == LB_GETHORIZONTALEXTENT) {
            const int32_t extent = hooks.HorizontalExtent(hWnd);
            if (extent >= 0) {
                return extent;
            }
        } else if (Msg == LB_SETHORIZONTALEXTENT &&
                   hooks.SetHorizontalExtent(hWnd, static_cast<int32_t>(wParam & 0xFFFF))) {
            return 0;
        }
        auto* view = qobject_cast<QListView*>(qt::WidgetOf(hWnd));
        if (view == nullptr) {
            return 0;
        }
        auto* extent = dynamic_cast<ExtentDelegate*>(view->itemDelegate());
        if (Msg == LB_GETHORIZONTALEXTENT) {
            return extent != nullptr ? extent->Extent() : 0;
        }
        if (Msg != LB_SETHORIZONTALEXTENT) {
            return 0;
        }
        if (extent == nullptr) {
            // setItemDelegate takes no ownership, so the previous delegate lives on as the inner
            // one, and the wrapper goes with its parent, the view. Later calls find the wrapper
            // and change only its extent, so wrappers do not nest.
            extent = new ExtentDelegate(view->itemDelegate(), view);
            view->setItemDelegate(extent);
        }
        // Only the low 16 bits count: 70000 would become 4464.
        extent->SetExtent(static_cast<int>(wParam & 0xFFFF));
        return 0;
    }

private:
    static void SetTopmost(HWND hWnd, QWidget* window, bool topmost) {
        if (CurrentWindowStateHooks().SetTopmost(hWnd, topmost)) {
            return;
        }
        // windowFlags() returns a copy, so SetFlags can still compare the result with the window's
        // present flags.
        SetFlags(window, window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, topmost));
    }

    // Looks up by position from 0, separators included, or by command, where separators are passed
    // over and the first match wins. The pointer leads into menus_ and holds only until the menu
    // is restored or its window destroyed.
    MenuItem* Find(HMENU hMenu, uint32_t item, uint32_t flags) {
        const auto it = menus_.find(hMenu);
        if (it == menus_.end()) {
            return nullptr;
        }
        std::vector<MenuItem>& items = it->second;
        if ((flags & MF_BYPOSITION) != 0) {
            return item < items.size() ? &items[item] : nullptr;
        }
        for (MenuItem& m : items) {
            if (m.id == item && (m.flags & MF_SEPARATOR) == 0) {
                return &m;
            }
        }
        return nullptr;
    }

    QObject lifetime_; // ends the connections to windows when the service goes
    std::map<HWND, HMENU> byWindow_;
    std::map<HMENU, std::vector<MenuItem>> menus_;
    HMENU next_ = 0x2000;
};

} // namespace

std::unique_ptr<WindowManagerService> MakeLinuxWindowManagerService() {
    return std::make_unique<LinuxWindowManagerService>();
}

WindowManagerService& CurrentWindowManagerService() {
    return ServiceSeam<WindowManagerService, MakeLinuxWindowManagerService>::Current();
}

void SetWindowManagerService(WindowManagerService* service) {
    ServiceSeam<WindowManagerService, MakeLinuxWindowManagerService>::Set(service);
}

namespace {
class StatelessWindows final : public WindowStateHooks {
public:
    bool SetCloseEnabled(HWND, bool) override { return false; }
    bool SetTopmost(HWND, bool) override { return false; }
    bool Show(HWND) override { return false; }
    bool SetHorizontalExtent(HWND, int32_t) override { return false; }
    // Negative because 0 is a valid extent and would end the query before the list view is asked.
    int32_t HorizontalExtent(HWND) override { return -1; }
};
} // namespace

std::unique_ptr<WindowStateHooks> MakeStatelessWindows() {
    return std::make_unique<StatelessWindows>();
}

WindowStateHooks& CurrentWindowStateHooks() {
    return ServiceSeam<WindowStateHooks, MakeStatelessWindows>::Current();
}

// The service fetches the current hooks inside each call and keeps no reference, so a change here
// takes effect from its next call.
void SetWindowStateHooks(WindowStateHooks* hooks) {
    ServiceSeam<WindowStateHooks, MakeStatelessWindows>::Set(hooks);
}

} // namespace platform
