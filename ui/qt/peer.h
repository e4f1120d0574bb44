// The Qt side of forms, controls and menus: one peer per realised object, created when its
// loaded form first needs widgets and gone when it unloads. Internal to ui/qt.
#pragma once

#include <QEventLoop>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QValidator>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

class QAction;
class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QMenuBar;

namespace ui::qt {

// Twips and pixels at the screen's logical DPI.
int ToPixels(float twips);
float ToTwips(double pixels);

QColor ToQColor(Color color);
QFont ToQFont(const Font& font);
Font FromQFont(const QFont& font);

// Runs a handler of the form's inside the error trap, unless the form is going away or an
// error is already being reported.
void Dispatch(Form* form, const std::function<void()>& handler);

// A persistent image with the drawing state of a picture area or a form's client area.
class Surface {
public:
    explicit Surface(QWidget* widget);
    QWidget* widget;
    QImage image;
    QFont font;
    Color fore = SystemColor(COLOR_BTNTEXT);
    Color back = SystemColor(COLOR_BTNFACE);
    bool autoRedraw = false;
    float currentX = 0;
    float currentY = 0;
    int32_t drawMode = vbCopyPen;
    float scaleWidth = 0; // 0: twips
    float scaleHeight = 0;

    QRect Inner() const;
    float ScaleWidth() const;
    float ScaleHeight() const;
    void SetScaleWidth(float value);
    void SetScaleHeight(float value);
    float TextWidth(const core::Text& text) const;
    float TextHeight(const core::Text& text) const;
    void Cls();
    void Print(const core::Text& text);
    void Line(float x1, float y1, float x2, float y2, Color color);
    void Box(float x1, float y1, float x2, float y2, Color color, bool filled);
    // Keeps the image as large as the inner area, keeping what was drawn.
    void Fit();
    void Paint(QPainter& painter);

private:
    double UnitsPerPixelX() const;
    double UnitsPerPixelY() const;
    QPointF ToPixel(float x, float y) const;
};

// The widget behind a picture area: draws the persistent image inside its border.
class SurfaceWidget : public QFrame {
public:
    explicit SurfaceWidget(QWidget* parent);
    Surface surface;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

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

class FormPeer;

// The colours a control of the kind has when its design gives none.
Color DefaultForeColor(ControlKind kind);
Color DefaultBackColor(ControlKind kind);

// One realised control: its widget and the filter that turns Qt events into its events.
class Peer : public QObject {
public:
    Peer(Control& control, FormPeer& owner, QWidget* parent);
    ~Peer() override;
    Control& control;
    FormPeer& owner;
    QWidget* widget = nullptr;
    SurfaceWidget* surfaceWidget = nullptr; // picture areas
    int32_t horizontalExtent = 0;           // list boxes
    core::Text picturePath;                 // images
    Cp932Validator* cp932 = nullptr;        // single-line boxes declared Cp932Only

    void ApplyColors(Color fore, Color back);
    Color fore = 0;
    Color back = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnKey(QKeyEvent* event);
    bool OnInputMethod(QInputMethodEvent* event);
    void RaiseClick();
    void RaiseGotFocus();
    void RaiseLostFocus();
    void RaiseKeyDown(int16_t& keyCode, int16_t shift);
    void RaiseKeyPress(int16_t& keyAscii, const QString& character);
    void RaiseMouseMove(int16_t button, int16_t shift, float x, float y);
};

class FormWindow;
class FormPeer;

class MenuPeer {
public:
    QMenu* menu = nullptr;     // a menu with items (top-level menus always)
    QAction* action = nullptr; // the entry of this menu or item in its parent
};

// One loaded form: its window, menu bar, client area and drawing surface.
class FormPeer : public QObject {
public:
    explicit FormPeer(Form& form);
    ~FormPeer() override;
    Form& form;
    FormWindow* window = nullptr;
    QMenuBar* menuBar = nullptr;
    QWidget* client = nullptr;
    Surface* surface = nullptr;
    QPointer<QEventLoop> modalLoop;
    bool dead = false;          // unloading: no more events
    bool popupActive = false;   // a PopupMenu is open: its choice runs after it closes
    Control* focused = nullptr; // the control that last got the focus
    bool topmost = false;
    bool closeEnabled = true;
    bool positioned = false; // placed by its start-up position once

    std::vector<std::unique_ptr<MenuPeer>> menus;

    // Takes the form's widgets away: no event reaches a handler from now on. `later` defers
    // the deletion to the event loop (a handler of the form may be running).
    static void Release(Form& form, bool later);
    // The live peers behind a form, a control and a menu (loading the form first).
    static FormPeer& Of(Form& form);
    static Peer& Of(Control& control);
    static MenuPeer& Of(Menu& menu);
    int MenuBarHeight() const;
    void ApplyFlags();
    void FixSize(int clientWidth, int clientHeight);
    void Realise(Control& control);
    void Realise(Menu& menu, QMenu* parent);
    void BuildTabOrder();
};

// The top-level window of a form.
class FormWindow : public QWidget {
public:
    explicit FormWindow(FormPeer& peer);
    FormPeer& peer;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The client area of a form: the form's drawing surface beneath its controls.
class ClientWidget : public QWidget {
public:
    ClientWidget(FormPeer& peer, QWidget* parent);
    FormPeer& peer;
    Surface surface;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace ui::qt
