// The conversions between the form model and Qt, once: texts and line ends, alignment, a check
// box's value, the Shift and Button arguments, twips and pixels, colours and fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

#include "core/text.h"
#include "ui/design.h"

namespace ui::qt {

QString ToQString(const core::Text& text);
core::Text FromQString(const QString& text);
// A multi-line box holds CR LF; its editor holds LF. CR LF, a lone CR and a lone LF each end
// one line, whether the text comes from the design or from code.
QString ToEditor(const core::Text& text);
core::Text FromEditor(const QString& text);
// vbLeftJustify, vbRightJustify, vbCenter and the horizontal part of a Qt alignment.
Qt::Alignment HorizontalAlignment(int16_t alignment);
int16_t AlignmentOf(Qt::Alignment alignment);
// A check box's Value (vbUnchecked, vbChecked, vbGrayed) and the Qt check state.
Qt::CheckState ToCheckState(int16_t value);
int16_t ValueOf(Qt::CheckState state);
// The Shift argument of key and mouse events (vbShiftMask, vbCtrlMask, vbAltMask added), and
// the Button argument of mouse events.
int16_t ShiftOf(Qt::KeyboardModifiers modifiers);
int16_t ButtonsOf(Qt::MouseButtons buttons);
// Twips and pixels at the screen's logical DPI.
int ToPixels(float twips);
float ToTwips(double pixels);
QColor ToQColor(Color color);
QFont ToQFont(const Font& font);
Font FromQFont(const QFont& font);
// Raises invalid property value (380) unless the value is one the property takes.
void RequireValid(bool valid);

} // namespace ui::qt
