// The peer behind a control: its widget, built from the state record and told what changed in
// it (controls_qt.cpp), and the filter that turns Qt's events into the control's events.
#pragma once

#include <QObject>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "core/text.h"
#include "ui/controls.h"
#include "ui/design.h"
#include "ui/form.h"
#include "ui/peer.h"
#include "ui/qt/keyboard_qt_p.h"
#include "ui/qt/widgets_qt_p.h"

class QInputMethodEvent;
class QKeyEvent;

namespace ui::qt {

class FormPeer;

// One realised control: its widget, built from the state record, and the filter that turns Qt
// events into its events.
class Peer final : public QObject, public ControlPeer {
public:
    Peer(Control& c, FormPeer& formPeer, QWidget* parent);
    ~Peer() override;
    // The peer of a control whose form has its widgets, or nullptr.
    static Peer* Of(const Control& c) { return static_cast<Peer*>(c.Peer()); }
    Control& control;
    FormPeer& owner;
    QWidget* widget = nullptr;              // owned by its parent widget, and owning the peer
    SurfaceWidget* surfaceWidget = nullptr; // picture areas
    Cp932Validator* cp932 = nullptr;        // single-line boxes declared Cp932Only

    // A button clicked as the user would: the focus moves to it, then Click runs.
    void ClickAsUser();

    // The control's state shown (controls_qt.cpp).
    void Changed(ControlChange what) override;
    void ItemRemoved(int16_t index) override;
    Geometry Measured() override;
    ui::Font ShownFont() override;
    bool Shown() override;
    void Focus() override;
    int64_t Handle(bool make) override;
    void Refresh() override;
    TextSelection Selection() override;
    void Select(int start, int length) override;
    core::Text SelectedText() override;
    SurfacePeer& Surface() override;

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
};

} // namespace ui::qt
