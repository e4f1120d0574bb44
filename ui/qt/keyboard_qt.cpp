// Keys and the input method: the virtual-key code of a key, the KeyPress codes of a key
// stroke and of an input method's commit, the character of a code, the character of the
// KeyPress running, and the validator of boxes that take only what code page 932 holds.
// Nothing here needs a widget.
#include "ui/qt/keyboard_qt_p.h"

#include <QKeyEvent>

#include <string>

#include "core/cp932.h"
#include "ui/controls.h"
#include "ui/qt/convert_qt_p.h"

namespace ui::qt {

int16_t VirtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<int16_t>(key);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<int16_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<int16_t>(vbKeyF1 + (key - Qt::Key_F1));
    }
    switch (key) {
    case Qt::Key_Backspace:
        return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Shift:
        return vbKeyShift;
    case Qt::Key_Control:
        return vbKeyControl;
    case Qt::Key_Alt:
        return vbKeyMenu;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Space:
        return vbKeySpace;
    case Qt::Key_PageUp:
        return vbKeyPageUp;
    case Qt::Key_PageDown:
        return vbKeyPageDown;
    case Qt::Key_End:
        return vbKeyEnd;
    case Qt::Key_Home:
        return vbKeyHome;
    case Qt::Key_Left:
        return vbKeyLeft;
    case Qt::Key_Up:
        return vbKeyUp;
    case Qt::Key_Right:
        return vbKeyRight;
    case Qt::Key_Down:
        return vbKeyDown;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return vbKeyInsert;
    case Qt::Key_Delete:
        return vbKeyDelete;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Equal:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    default:
        return 0;
    }
}

namespace {

// The code page 932 code of a character of one or two UTF-16 units: negative for a
// double-byte one, 63 ("?") for one the code page lacks.
int16_t CodeOf(const QString& character) {
    return character.size() == 1 ? core::cp932::SignedCodeOf(character[0].unicode())
                                 : static_cast<int16_t>('?');
}

// The characters of a text, a surrogate pair as one.
std::vector<QString> CharactersOf(const QString& text) {
    std::vector<QString> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        characters.push_back(text.mid(i, units));
        i += units - 1;
    }
    return characters;
}

} // namespace

std::vector<Pressed> KeyPresses(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= Qt::Key_A &&
        key <= Qt::Key_Z) {
        return {{static_cast<int16_t>(key - Qt::Key_A + 1), QString()}};
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {{vbKeyReturn, QString()}};
    case Qt::Key_Backspace:
        return {{vbKeyBack, QString()}};
    case Qt::Key_Escape:
        return {{vbKeyEscape, QString()}};
    default:
        break;
    }
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
        return {};
    }
    std::vector<Pressed> codes;
    for (const QString& character : CharactersOf(text)) {
        const char16_t first = character[0].unicode();
        if (first < 0x20 || first == 0x7F) {
            continue;
        }
        codes.push_back({CodeOf(character), character});
    }
    return codes;
}

std::vector<Pressed> CommittedPresses(const QString& commit) {
    std::vector<Pressed> codes;
    for (const QString& character : CharactersOf(commit)) {
        codes.push_back({CodeOf(character), character});
    }
    return codes;
}

QString CharacterOf(int16_t code) {
    const auto u = static_cast<uint16_t>(code);
    std::string bytes;
    if (u > 0xFF) {
        bytes.push_back(static_cast<char>(u >> 8));
    }
    bytes.push_back(static_cast<char>(u & 0xFF));
    return ToQString(core::cp932::Decode(bytes));
}

// ---- Boxes that take only what code page 932 holds

namespace {
qsizetype UnheldUnits(const QString& text) {
    return static_cast<qsizetype>(core::cp932::UnheldUnits(core::TextView(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()))));
}
} // namespace

Cp932Validator::Cp932Validator(QObject* parent) : QValidator(parent) {}

QValidator::State Cp932Validator::validate(QString& input, int& pos) const {
    (void)pos;
    // Only what the change brings in counts: a character set by code may stay.
    const qsizetype unheld = UnheldUnits(input);
    if (unheld > unheld_) {
        return Invalid;
    }
    unheld_ = unheld;
    return Acceptable;
}

void Cp932Validator::Reset(const QString& text) {
    unheld_ = UnheldUnits(text);
}

} // namespace ui::qt
