// Conversions between the form model and Qt, written once for every file of ui/qt/: texts and
// line ends, alignment, check state, shift and button states, twips, colours and fonts.
#include "ui/qt/convert_qt_p.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>

#include <cmath>

#include "core/errors.h"
#include "ui/services.h"

namespace ui::qt {

QString ToQString(const core::Text& text) {
    return QString::fromStdU16String(text);
}

core::Text FromQString(const QString& text) {
    return text.toStdU16String();
}

QString ToEditor(const core::Text& text) {
    QString s = ToQString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

core::Text FromEditor(const QString& text) {
    QString s = text;
    s.replace(u'\n', QStringLiteral("\r\n"));
    return FromQString(s);
}

Qt::Alignment HorizontalAlignment(int16_t alignment) {
    return alignment == vbRightJustify ? Qt::AlignRight
           : alignment == vbCenter     ? Qt::AlignHCenter
                                       : Qt::AlignLeft;
}

int16_t AlignmentOf(Qt::Alignment alignment) {
    return (alignment & Qt::AlignRight)     ? vbRightJustify
           : (alignment & Qt::AlignHCenter) ? vbCenter
                                            : vbLeftJustify;
}

Qt::CheckState ToCheckState(int16_t value) {
    return value == vbChecked  ? Qt::Checked
           : value == vbGrayed ? Qt::PartiallyChecked
                               : Qt::Unchecked;
}

int16_t ValueOf(Qt::CheckState state) {
    switch (state) {
    case Qt::Checked:
        return vbChecked;
    case Qt::PartiallyChecked:
        return vbGrayed;
    default:
        return vbUnchecked;
    }
}

int16_t ShiftOf(Qt::KeyboardModifiers modifiers) {
    return static_cast<int16_t>(((modifiers & Qt::ShiftModifier) ? vbShiftMask : 0) |
                                ((modifiers & Qt::ControlModifier) ? vbCtrlMask : 0) |
                                ((modifiers & Qt::AltModifier) ? vbAltMask : 0));
}

int16_t ButtonsOf(Qt::MouseButtons buttons) {
    return static_cast<int16_t>(((buttons & Qt::LeftButton) ? vbLeftButton : 0) |
                                ((buttons & Qt::RightButton) ? vbRightButton : 0) |
                                ((buttons & Qt::MiddleButton) ? vbMiddleButton : 0));
}

int ToPixels(float twips) {
    return static_cast<int>(std::lround(twips / Screen::TwipsPerPixelX()));
}

float ToTwips(double pixels) {
    return static_cast<float>(pixels * Screen::TwipsPerPixelX());
}

QColor ToQColor(Color color) {
    if ((color & 0x80000000u) == 0) {
        return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                      static_cast<int>((color >> 16) & 0xFF));
    }
    // System colours follow the application palette, so the windows match the desktop.
    const QPalette p = QApplication::palette();
    switch (color & 0xFF) {
    case 0:  // scroll bar
    case 15: // button face
        return p.color(QPalette::Button);
    case 1: // desktop
    case 4: // menu
    case 10:
    case 11:
        return p.color(QPalette::Window);
    case 2:  // active caption
    case 13: // highlight
        return p.color(QPalette::Highlight);
    case 3:  // inactive caption
    case 12: // application workspace
    case 16: // button shadow
        return p.color(QPalette::Dark);
    case 5: // window
        return p.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3-D dark shadow
        return p.color(QPalette::Shadow);
    case 7: // menu text
        return p.color(QPalette::WindowText);
    case 8: // window text
        return p.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return p.color(QPalette::HighlightedText);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 19: // inactive caption text
        return p.color(QPalette::Disabled, QPalette::WindowText);
    case 20: // button highlight
        return p.color(QPalette::Light);
    case 22: // 3-D light
        return p.color(QPalette::Midlight);
    case 23: // tooltip text
        return p.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Window);
    }
}

namespace {

// The windows ask for the classic Japanese families by name ("ＭＳ Ｐゴシック") and the toolkit
// registers installed substitutes for them. A family the font database lacks sends every font
// request through a search of the substitutes and the fallbacks first (milliseconds at
// start-up), so a font asks for the first installed substitute itself, and reads back by the
// name the windows gave it.
struct FamilyNames {
    QHash<QString, QString> installedFor;
    QHash<QString, QString> classicOf;
};

FamilyNames& Families() {
    static FamilyNames names;
    return names;
}

QString InstalledFamily(const QString& name) {
    FamilyNames& names = Families();
    const auto known = names.installedFor.constFind(name);
    if (known != names.installedFor.constEnd()) {
        return *known;
    }
    // Looked up in the installed families themselves: QFontDatabase::hasFamily first asks
    // fontconfig what the name stands for, a pass over its whole configuration (about a third
    // of a millisecond) that the substitutes, installed families' own names, do not need.
    QString installed = name;
    const QStringList substitutes = QFont::substitutes(name);
    const QStringList families = substitutes.isEmpty() ? QStringList() : QFontDatabase::families();
    for (const QString& s : substitutes) {
        if (families.contains(s, Qt::CaseInsensitive)) {
            installed = s;
            break;
        }
    }
    names.installedFor.insert(name, installed);
    if (installed != name) {
        names.classicOf.insert(installed, name);
    }
    return installed;
}

} // namespace

QFont ToQFont(const Font& font) {
    QFont f(InstalledFamily(ToQString(font.Name)));
    f.setPointSizeF(font.Size > 0 ? font.Size : 9.0);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    return f;
}

Font FromQFont(const QFont& font) {
    Font f;
    f.Name = FromQString(Families().classicOf.value(font.family(), font.family()));
    f.Size = static_cast<float>(font.pointSizeF());
    f.Bold = font.bold();
    f.Italic = font.italic();
    f.Underline = font.underline();
    return f;
}

void RequireValid(bool valid) {
    if (!valid) {
        throw core::RuntimeError(core::kInvalidPropertyValue);
    }
}

} // namespace ui::qt
