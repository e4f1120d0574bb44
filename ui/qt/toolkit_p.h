// The toolkit's internals on Qt, shared by the files of ui/qt/ and by nothing outside them:
// the conversions between the form model and Qt, the drawing surface, the widget subclasses,
// the key translation, the peers behind controls, menus and forms, and the form registry.
// Each section names the file that realises it.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QValidator>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/text.h"
#include "platform/x11_window.h"
#include "ui/controls.h"
#include "ui/design.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/services.h"

class QAction;
class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QStyle;
class QStyleOption;

namespace ui::qt {

// ---- Conversions (convert_qt.cpp)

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

// ---- The drawing surface (draw_surface_qt.cpp)

// The persistent drawing of a picture area or a form's client area, with its drawing state:
// kept as steps while they can be painted as they are, on an image otherwise.
class Surface {
public:
    // OWNER nullptr: a picture area whose widget is not built yet, its inner area INNER.
    explicit Surface(QWidget* owner, QRect inner = QRect());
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
    float TextWidth(const core::Text& text) const;
    float TextHeight(const core::Text& text) const;
    void Cls();
    void Print(const core::Text& text);
    void Line(float x1, float y1, float x2, float y2, Color color);
    void Box(float x1, float y1, float x2, float y2, Color color, bool filled);
    // Keeps the image as large as the inner area, keeping what was drawn.
    void Fit();
    void Paint(QPainter& painter);
    // Whether anything was drawn (the image, or drawing kept as steps).
    bool Drawn() const { return !image.isNull() || !steps_.empty(); }
    // The image with everything drawn so far; made from the steps, the surface keeps it.
    const QImage& Image();

private:
    // One drawing call with every value worked out as at the call: the canvas the image had
    // then (its size and the colour a grown part is filled with) and what it draws, at the
    // canvas's own coordinates.
    struct Step {
        QSize canvas;
        QColor fill;
        // Whether painting it onto a widget gives the pixels it gives on the image: a fill,
        // and lines and boxes along the axes in the copy pen. Not text: on a widget Qt draws
        // it in the font's own glyph format (sub-pixel where the desktop asks for it), on an
        // image in grey levels. Not a slanted line: Qt clips it to the whole target's bounds
        // before stepping along it, so its pixels depend on the target. Not the not-xor pen,
        // which reads what is under it.
        bool direct;
        std::function<void(QPainter&)> draw; // empty: the canvas alone (Fit)
    };
    double UnitsPerPixelX() const;
    double UnitsPerPixelY() const;
    QPointF ToPixel(float x, float y) const;
    QSize Canvas() const;
    // Drawing is kept as steps while the surface has no image: until it is first shown
    // (no image and no text rasterised for a window nobody sees), and after that as long as
    // every step can be painted straight onto the widget (a client area with a line or two
    // under its menu bar needs no image of its own). Otherwise the steps are replayed onto
    // the image, which then keeps everything drawn from there on.
    void Draw(bool direct, std::function<void(QPainter&)> draw);
    // Whether the steps alone give the image's pixels, painted onto PAINTER (nullptr: onto
    // the widget, at the next paint) within the inner area INNER.
    bool PaintsSteps(const QPainter* painter, QRect inner) const;
    void Replay();
    // Asks the widget, once there is one, to paint what was drawn.
    void Repaint();
    void FitTo(QSize size, const QColor& fill);
    std::vector<Step> steps_;
    QRect inner_; // while there is no widget
};

// ---- Widgets (widgets_qt.cpp)

// The widget behind a picture area: paints the persistent drawing inside its border.
class SurfaceWidget : public QFrame {
public:
    // Takes over DRAWN, the surface drawn on before the widget was built, when there is one.
    SurfaceWidget(QWidget* parent, std::shared_ptr<Surface> drawn);
    std::shared_ptr<Surface> surface;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// A frame as the classic control draws it: the caption's top at the frame's top, and the
// etched border running through the middle of the caption's text, broken where the text is.
class FrameWidget : public QGroupBox {
public:
    FrameWidget(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box whose click toggles between unticked and ticked only; greyed comes from code.
class CheckWidget : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
};

// The style of drop-down lists: as narrow as the classic ones.
QStyle* SlimCombos();

// The styles name the pixmaps they keep in Qt's pixmap cache after the palette's cache key, and
// every widget made anew has a palette of its own key, however plain its colours: a window
// opened and closed all day would add new names at each opening, and Qt keeps every name ever
// given (the pixmaps go at the cache's limit or when it is emptied, the names stay). While a
// style draws, the option carries instead the first palette of equal colours seen, in the
// option's own colour group, so that equal looks share their names and pixmaps across widgets
// and windows.
class SharedPalette {
public:
    explicit SharedPalette(const QStyleOption* option);
    ~SharedPalette();
    SharedPalette(const SharedPalette&) = delete;
    SharedPalette& operator=(const SharedPalette&) = delete;

private:
    QStyleOption* option_;
    QPalette own_;
};

class FormPeer;

// The top-level window of a form.
class FormWindow : public QWidget {
public:
    explicit FormWindow(FormPeer& owner);
    FormPeer& peer;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The client area of a form: the form's drawing surface beneath its controls.
class ClientWidget : public QWidget {
public:
    ClientWidget(FormPeer& owner, QWidget* parent);
    FormPeer& peer;
    Surface surface;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// ---- Keys and the input method (keyboard_qt.cpp); no widget needed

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

// The character of the KeyPress running while it lives (KeyPressCharacter); a handler may
// raise another KeyPress (a key stroke it sends), and each sees its own.
class PressedCharacterScope {
public:
    explicit PressedCharacterScope(const QString& character);
    PressedCharacterScope(const PressedCharacterScope&) = delete;
    PressedCharacterScope& operator=(const PressedCharacterScope&) = delete;
    ~PressedCharacterScope();

private:
    core::Text outer_;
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

// ---- The control peer and its factory (peer_qt.cpp)

// Runs a handler of the form's inside the error trap, unless an error is being reported.
void Dispatch(Form* form, const std::function<void()>& handler);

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

// ---- Menus (menu_qt.cpp)

class MenuPeer final : public ui::MenuPeer {
public:
    MenuPeer(Menu& item, FormPeer& form);
    // Realises the menu and its items under `parent` (nullptr: the form's menu bar), from
    // their state records.
    static void Build(Menu& menu, FormPeer& form, QMenu* parent);
    void Changed(MenuChange what) override;
    Menu& menuItem;
    FormPeer& formPeer;
    QMenu* menu = nullptr;     // a menu with items (top-level menus always)
    QAction* action = nullptr; // the entry of this menu or item in its parent

    // The tray menu of a form (SetTrayMenu) as a menu of its own for the desktop's tray: its
    // entries follow the items' captions and states; nullptr when the form names none.
    // (tray_menu_qt.cpp)
    static QMenu* TrayMenuFor(Form& form);
    // The menu is going: no tray shows it any more.
    static void ForgetTrayMenu(const Menu& menu);
};

// ---- Forms (form_qt.cpp)

// Raises a window where the platform can (the offscreen one used by tests cannot).
void RaiseWindow(QWidget* window);
// Asks for the input focus for a shown window, stamped with the time of the request.
void ActivateWindow(QWidget* window);
// Brings a shown window to the front: back to its normal state if it was minimised, raised,
// and asked for the input focus with the time of the request.
void BringToFront(QWidget* window);

class TitleBar;

// One loaded form with its widgets: its window, menu bar, client area and drawing surface.
class FormPeer : public QObject {
public:
    explicit FormPeer(Form& realised);
    ~FormPeer() override;
    Form& form;
    // Made when the window is first shown, so a start in the tray pays for no bar it does not
    // show; owned by the window, like the client area. Until then the top-level menus'
    // actions hold what the bar will show.
    QMenuBar* menuBar = nullptr;
    // The program's own title bar, where it draws one (OwnTitleBars): above the menu bar.
    TitleBar* titleBar = nullptr;
    ClientWidget* client = nullptr;
    Surface* surface = nullptr;
    QPointer<QEventLoop> modalLoop;
    bool dead = false;          // unloading: no more events
    bool popupActive = false;   // a PopupMenu is open: its choice runs after it closes
    Control* focused = nullptr; // the control that last got the focus
    bool topmost = false;
    bool closeEnabled = true;
    // Minimised by the program: window managers that take a window without a minimise button
    // for one that cannot be minimised are told it can, until it is normal again.
    bool minimisedByProgram = false;
    bool positioned = false;    // placed by its start-up position once
    bool iconGiven = false;     // the window has the design's icon (given when first shown)
    bool controlsBuilt = false; // the controls' widgets exist
    // The form this one is shown owned by (transient for, kept above, a dialog), while shown.
    Form* owner = nullptr;
    bool dialog = false; // made a dialog: it was shown with an owner
    // Where the client area was when the window was last minimised or hidden: where it comes
    // back when shown again.
    std::optional<platform::x11::Place> place;
    // Notes the place while the window is still mapped.
    void NotePlace();

    std::vector<std::unique_ptr<MenuPeer>> menus;
    // Last, so that it goes first: its widgets' last events still find the whole peer.
    std::unique_ptr<FormWindow> window;

    // Takes the form's widgets away: no event reaches a handler from now on. `later` defers
    // the deletion to the event loop (a handler of the form may be running).
    static void Release(Form& form, bool later);
    // Forgets the peers of the form's controls and menus (their widgets are going).
    static void Forget(Form& form);
    // The live peers behind a form, a control and a menu (loading the form first).
    static FormPeer& Of(Form& form);
    static Peer& Of(Control& control);
    static MenuPeer& Of(Menu& menu);
    int MenuBarHeight() const;
    // Makes the menu bar with the top-level menus' entries, once, and lays the window out on it.
    void RealiseMenuBar();
    void ApplyFlags();
    // The window to bring to the front when this form is asked to show: the innermost modal
    // form shown owned by it (through a chain of owned modal forms), or this form's own.
    QWidget* Front();
    // Gives the window the design's icon, once, before it is first mapped.
    void GiveIcon();
    // The design's buttons and border as the X window manager's decorations.
    void ApplyDecorations();
    // The window is normal again: the design's buttons and functions, as before the program
    // minimised it.
    void Unminimised();
    // The window manager asks to close the window (its close box, Alt+F4, a task bar).
    void CloseRequested();
    void FixSize(int clientWidth, int clientHeight);
    void Realise(Control& control);
    // Builds every control's widget, once, in the design's order, then the tab order.
    void RealiseControls();
    void BuildTabOrder();
};

// The height of a menu bar whose captions fit on one row, from the font's metrics.
int OneRowBarHeight(QMenuBar& bar);

// ---- The form registry (registry_qt.cpp)

// Every form constructed and not yet destroyed, in construction order.
std::vector<Form*>& AllForms();
bool AnyFormIsLoaded();
// The icon handle of an icon file (IconPath turns it back).
int64_t IconHandleOf(const QString& path);

// ---- Start and services (toolkit_qt.cpp, services_qt.cpp)

// True while RunProgram's loop runs: unloading the last form then ends it.
bool QuitWhenNoFormIsLoaded();
void InstallDefaultServices();
// The toolkit's own message boxes (QMessageBox with Japanese buttons), the default service.
MessageBoxService& ToolkitMessageBoxes();
// The application's style: BASE (which it takes over) with the extension buttons' arrows read
// without loading the image plugins.
QStyle* MakeApplicationStyle(QStyle* base);
// The name of the style Qt chose for the application, under the toolkit's own proxy over it.
QString BaseStyleName();
// What a closed window leaves for the drawing of others: the style's cached pixmaps and the
// heap's free pages.
void ReleaseDrawingMemory();

} // namespace ui::qt
