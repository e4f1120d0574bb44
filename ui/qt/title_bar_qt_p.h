// The title bar the program draws itself where nobody else frames its windows: on a Wayland
// compositor that leaves decorations to the client. Qt's own bar there offers minimise and
// maximise on every window; this one offers the buttons of the window's design only (no
// maximise for a window of fixed size, nothing for a window without a control box). The
// window itself is frameless then.
#pragma once

#include <QWidget>

#include <optional>

class QToolButton;

namespace ui::qt {

// Whether the forms' windows carry a title bar of the program's own: on native Wayland without
// server-side decorations (asked once), unless the user turned Qt's decorations off, or as a
// test set it.
bool OwnTitleBars();
void SetOwnTitleBarsForTesting(std::optional<bool> own);

class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget* window);
    // Its height in pixels, for the window's layout.
    static int BarHeight();
    // The buttons the window's design offers; a maximise button shows only while the window
    // can change its size.
    void SetButtons(bool minimise, bool maximise, bool close);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Maximisable() const;
    void Update();
    void Place();
    bool minimiseOffered_ = false;
    bool maximiseOffered_ = false;
    bool closeOffered_ = false;
    QWidget* window_;
    QToolButton* minimise_;
    QToolButton* maximise_;
    QToolButton* close_;
};

} // namespace ui::qt
