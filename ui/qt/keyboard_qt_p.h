// Keys and the input method without any widget: virtual-key codes, the KeyPresses of a stroke
// or a commit with their code page 932 codes, and the validator of boxes declared Cp932Only.
#pragma once

#include <QString>
#include <QValidator>

#include <cstdint>
#include <vector>

#include "core/text.h"

namespace ui::qt {

// The virtual-key code of a Qt key, 0 for keys without one.
int16_t VirtualKeyOf(int key);

// One KeyPress to raise: the code it hands over and the character it stands for.
struct Pressed {
    int16_t code;
    QString character; // empty for Enter, Backspace, Escape and Ctrl+letters
};

// The KeyPresses a key stroke raises: the code page 932 code of each character (negative for
// a double-byte one, 63 for one the code page lacks), 13 Enter, 8 Backspace, 27 Escape,
// Ctrl+A..Z 1..26; none for a key that types nothing.
std::vector<Pressed> KeyPresses(int key, Qt::KeyboardModifiers modifiers, const QString& text);
// The KeyPresses of an input method's commit: one per character (a surrogate pair is one).
std::vector<Pressed> CommittedPresses(const QString& commit);
// The character whose code page 932 code is `code`.
QString CharacterOf(int16_t code);

// The validator of a single-line box declared Cp932Only: it refuses a change that brings in
// a character code page 932 lacks, so the box undoes the insertion and says so
// (inputRejected). Text set by code resets what it compares with.
class Cp932Validator : public QValidator {
public:
    explicit Cp932Validator(QObject* parent);
    State validate(QString& input, int& pos) const override;
    void Reset(const QString& text);

private:
    mutable qsizetype unheld_ = 0; // units the code page lacks in the text last accepted
};

} // namespace ui::qt
