// The toolkit's own widgets: a picture area's, the classic frame and check box, the slim
// drop-down style, and a form's window and client area.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPalette>
#include <QWidget>

#include <memory>

#include "ui/qt/draw_surface_qt_p.h"

class QStyle;
class QStyleOption;

namespace ui::qt {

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

} // namespace ui::qt
