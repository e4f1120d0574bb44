#include "forms/typed_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "core/cp932.h"

namespace forms {

namespace {

core::Text& Current() {
    static core::Text text;
    return text;
}

// Application filters see an event before the widget's own filters and handlers, so the text
// is in place while the toolkit raises KeyPress for it. It stays until the next such event.
class TypedTextFilter final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            Current() = static_cast<QKeyEvent*>(event)->text().toStdU16String();
        } else if (event->type() == QEvent::InputMethod) {
            Current() = static_cast<QInputMethodEvent*>(event)->commitString().toStdU16String();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void WatchTypedText() {
    static TypedTextFilter* filter = nullptr;
    if (filter == nullptr && QCoreApplication::instance() != nullptr) {
        filter = new TypedTextFilter;
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

core::Text TypedText() {
    return Current();
}

bool HeldByCodePage(const core::Text& text) {
    for (char16_t c : text) {
        if (!core::cp932::Holds(c)) {
            return false;
        }
    }
    return true;
}

} // namespace forms
