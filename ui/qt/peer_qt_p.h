// The peer behind a control: its widget, built from the design row and the state record, and
// the filter that turns Qt's events into the control's events; and the one dispatch of events.
#pragma once

#include <QObject>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "core/text.h"
#include "ui/controls.h"
#include "ui/design.h"
#include "ui/form.h"
#include "ui/qt/keyboard_qt_p.h"
#include "ui/qt/widgets_qt_p.h"

class QInputMethodEvent;
class QKeyEvent;

namespace ui::qt {

class FormPeer;

// Runs an event's handler inside the error trap, unless an error is being reported.
void Dispatch(const std::function<void()>& handler);

// The colours a control of the kind has when its design gives none.
Color DefaultForeColor(ControlKind kind);
Color DefaultBackColor(ControlKind kind);

// One realised control: its widget, built from the design row and the state record, and the
// filter that turns Qt events into its events.
class Peer : public QObject {
public:
    Peer(Control& c, FormPeer& formPeer, QWidget* parent);
    ~Peer() override;
    Control& control;
    FormPeer& owner;
    QWidget* widget = nullptr;              // owned by its parent widget, and owning the peer
    SurfaceWidget* surfaceWidget = nullptr; // picture areas
    int32_t horizontalExtent = 0;           // list boxes
    core::Text picturePath;                 // images
    Cp932Validator* cp932 = nullptr;        // single-line boxes declared Cp932Only

    void ApplyColors(Color foreColor, Color backColor);
    Color fore = 0;
    Color back = 0;
    // A button clicked as the user would: the focus moves to it, then Click runs.
    void ClickAsUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A kind's own widget, and how the common part treats it.
    struct Built {
        QWidget* widget;
        bool focusable = false;  // takes the focus (by Tab when its design's TabStop says so)
        bool windowless = false; // painted on its container, beneath the windowed controls
    };
    Built Build(QWidget* parent);
    Built BuildLabel(QWidget* parent);
    Built BuildCommandButton(QWidget* parent);
    Built BuildFrame(QWidget* parent);
    Built BuildTextBox(QWidget* parent);
    Built BuildComboBox(QWidget* parent);
    Built BuildCheckBox(QWidget* parent);
    Built BuildPictureBox(QWidget* parent);
    Built BuildImage(QWidget* parent);
    Built BuildListBox(QWidget* parent);
    bool OnKey(QKeyEvent* event);
    bool OnInputMethod(QInputMethodEvent* event);
    // Raises KeyPress for one character; false when the control or its form went away, or
    // an error is being reported.
    bool AskKeyPress(const Pressed& pressed, int16_t& keyAscii);
    // Sends the event to the widget past this filter.
    void Resend(QEvent& event);
    // Runs the control's own handler of an event, or its array's with the member's Index.
    template <auto Own, auto Arrayed, class... A> void Raise(A&&... args);
};

} // namespace ui::qt
