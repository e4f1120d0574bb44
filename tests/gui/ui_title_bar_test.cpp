// The title bar the program draws where the compositor leaves the frame to it (native Wayland
// without server-side decorations): it offers the buttons of the form's design only, never a
// maximise button on a window of fixed size, each button does what the window manager's does,
// and the form's client area keeps its size below it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "tests/support/gui_support.h"
#include "tests/support/native_qt.h"
#include "ui/form.h"
#include "ui/qt/title_bar_qt_p.h"

namespace {

std::vector<std::string> journal;

// A form of each kind of design: name, border, control box, minimise and maximise buttons.
template <int Kind> class FrmKind : public ui::Form {
public:
    FrmKind() : ui::Form(DesignOf()) {}
    static ui::FormDesign DesignOf() {
        ui::FormDesign d{.Caption = u"Kind", .Width = 3000, .Height = 1500};
        switch (Kind) {
        case 0: // the event window: a close box, nothing else
            break;
        case 1: // minimise on a fixed border
            d.MinButton = true;
            break;
        case 2: // a maximise button on a fixed border: a window of fixed size
            d.MinButton = true;
            d.MaxButton = true;
            break;
        case 3: // sizable with both buttons
            d.BorderStyle = ui::vbSizable;
            d.MinButton = true;
            d.MaxButton = true;
            break;
        default: // the registration and about windows: no control box
            d.ControlBox = false;
            d.MinButton = true;
            d.MaxButton = true;
            break;
        }
        return d;
    }
    void Form_Unload(int16_t&) override { journal.push_back("Unload"); }
    ui::Menu MnuFile{this, {.Caption = u"ﾌｧｲﾙ(&F)"}};
    ui::Menu MnuEnd{MnuFile, {.Caption = u"終了(X)"}};
};

class TitleBarTest : public testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        ui::qt::SetOwnTitleBarsForTesting(true);
    }
    void TearDown() override {
        ui::DestroyForms();
        ui::qt::SetOwnTitleBarsForTesting(std::nullopt);
    }
};

// The buttons a form's title bar shows, in the bar's order.
std::string Buttons(ui::Form& form) {
    QWidget* w = testing_support::NativeWindow(form);
    std::string shown;
    for (const char* name : {"minimise", "maximise", "close"}) {
        const auto* b = w->findChild<QToolButton*>(QString::fromLatin1(name));
        if (b != nullptr && !b->isHidden()) {
            shown += shown.empty() ? name : std::string(" ") + name;
        }
    }
    return shown;
}

TEST_F(TitleBarTest, OffersTheButtonsOfTheDesignOnly) {
    struct Case {
        const char* name;
        ui::Form& form;
        std::string buttons;
    };
    const std::vector<Case> cases = {
        {"close box only", ui::FormInstance<FrmKind<0>>(), "close"},
        {"minimise, fixed", ui::FormInstance<FrmKind<1>>(), "minimise close"},
        {"maximise on a fixed border", ui::FormInstance<FrmKind<2>>(), "minimise close"},
        {"sizable", ui::FormInstance<FrmKind<3>>(), "minimise maximise close"},
        {"no control box", ui::FormInstance<FrmKind<4>>(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ShowActive(c.form);
        QWidget* w = testing_support::NativeWindow(c.form);
        // The bar is the only frame: Qt draws none of its own around it.
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(Buttons(c.form), c.buttons);
    }
    // A close box disabled by the program goes from the bar, and comes back.
    ui::Form& f = ui::FormInstance<FrmKind<1>>();
    f.SetCloseEnabled(false);
    EXPECT_EQ(Buttons(f), "minimise");
    f.SetCloseEnabled(true);
    EXPECT_EQ(Buttons(f), "minimise close");
}

TEST_F(TitleBarTest, ClientAreaKeepsItsSizeBelowTheBarAndTheMenuBar) {
    auto& f = ui::FormInstance<FrmKind<0>>();
    testing_support::ShowActive(f);
    QWidget* w = testing_support::NativeWindow(f);
    QWidget* client = testing_support::NativeClient(f);
    const auto* bar = w->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(client->size(), QSize(200, 100));
    EXPECT_FLOAT_EQ(f.Width(), 3000.0f);
    EXPECT_FLOAT_EQ(f.Height(), 1500.0f);
    EXPECT_EQ(bar->y(), ui::qt::TitleBar::BarHeight());
    EXPECT_EQ(client->y(), bar->y() + bar->height());
    EXPECT_EQ(w->size(), QSize(200, client->y() + 100));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    // A new width reaches the bar as well.
    f.SetWidth(4500);
    const auto* title = w->findChild<QWidget*>(QStringLiteral("titleBar"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->width(), 300);
    EXPECT_EQ(client->y(), bar->y() + bar->height());
}

TEST_F(TitleBarTest, ButtonsDoWhatTheWindowManagersDo) {
    auto& sizable = ui::FormInstance<FrmKind<3>>();
    testing_support::ShowActive(sizable);
    QWidget* w = testing_support::NativeWindow(sizable);
    w->findChild<QToolButton*>(QStringLiteral("maximise"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->findChild<QToolButton*>(QStringLiteral("maximise"))->click();
    QApplication::processEvents();
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    w->findChild<QToolButton*>(QStringLiteral("minimise"))->click();
    QApplication::processEvents();
    EXPECT_EQ(sizable.WindowState(), ui::vbMinimized);
    // The close box closes as the window manager's does: the form unloads.
    auto& boxed = ui::FormInstance<FrmKind<0>>();
    testing_support::ShowActive(boxed);
    testing_support::NativeWindow(boxed)->findChild<QToolButton*>(QStringLiteral("close"))->click();
    QApplication::processEvents();
    EXPECT_FALSE(boxed.IsLoaded());
    EXPECT_EQ(journal, std::vector<std::string>{"Unload"});
}

TEST_F(TitleBarTest, NoneWhereTheWindowManagerFrames) {
    ui::qt::SetOwnTitleBarsForTesting(false);
    auto& f = ui::FormInstance<FrmKind<1>>();
    testing_support::ShowActive(f);
    QWidget* w = testing_support::NativeWindow(f);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("titleBar")), nullptr);
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(testing_support::NativeClient(f)->y(), w->findChild<QMenuBar*>()->height());
}

} // namespace
