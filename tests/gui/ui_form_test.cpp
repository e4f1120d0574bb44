// Forms on real widgets: load on first touch, unload and reload from the design, modal showing,
// twips geometry, the single instance, tray messages through the mouse-move dispatch, pop-up
// menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmapCache>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/tray_icon.h"
#include "tests/support/gui_support.h"
#include "tests/support/modal_actions.h"
#include "tests/support/native_qt.h"
#include "ui/form.h"
#include "ui/qt/form_qt_p.h"
#include "ui/services.h"

namespace {

// Shared by the handlers of the probe, owned and boxless forms and by the tests themselves, so one
// list gives the order in which events and test steps ran. The tests compare it as a whole: an
// extra, missing or swapped entry fails them.
std::vector<std::string> journal;

// The main form under test. Each of its twips measures is a multiple of 15, so the pixel values
// the tests expect come out whole: 4215 x 5295 twips is 281 x 353 pixels.
class FrmProbe : public ui::Form {
public:
    FrmProbe()
        : ui::Form(
              {.Caption = u"Probe", .Left = 2490, .Top = 3810, .Width = 4215, .Height = 5295}) {
        // The controls are members with initialisers, so they are already built when the
        // constructor's body gives them their handlers.
        CmdSet.Click = Handler(&FrmProbe::CmdSet_Click);
        CmdClose.Click = Handler(&FrmProbe::CmdClose_Click);
        MnuTraySet.Click = Handler(&FrmProbe::MnuTraySet_Click);
        MnuTrayEnd.Click = Handler(&FrmProbe::MnuTrayEnd_Click);
        MnuHelp.Click = Handler(&FrmProbe::MnuHelp_Click);
    }
    ui::Frame Frame1{
        this, {.Caption = u"ｲﾍﾞﾝﾄ情報", .Left = 120, .Top = 840, .Width = 3975, .Height = 3255}};
    // Five labels, indexes 0 to 4, each 480 twips below the one before. Label 2 has its top at 840
    // + 480 * 2 = 1800 twips, which is 120 pixels down from the frame's corner.
    ui::ControlArray<ui::Label> LblEvent{Frame1, 5, [](int16_t i) {
                                             return ui::Design{.Caption = u"未登録",
                                                               .Left = 120,
                                                               .Top = 840.0f + 480 * i,
                                                               .Width = 3735,
                                                               .Height = 375};
                                         }};
    // The text differs from an empty box's, so a test can tell a reload from the design apart from
    // a box that was merely cleared.
    ui::TextBox TxtNote{this,
                        {.Text = u"design", .Left = 120, .Top = 120, .Width = 2000, .Height = 300}};
    ui::CommandButton CmdSet{this,
                             {.Caption = u"ｲﾍﾞﾝﾄ登録",
                              .Left = 120,
                              .Top = 4680,
                              .Width = 1215,
                              .Height = 495,
                              .ToolTipText = u"ｲﾍﾞﾝﾄ登録画面を表示"}};
    ui::CommandButton CmdClose{
        this, {.Caption = u"閉じる", .Left = 2760, .Top = 4680, .Width = 1335, .Height = 495}};
    ui::Menu MnuFile{this, {.Caption = u"ﾌｧｲﾙ(&F)"}};
    ui::Menu MnuEvent{MnuFile, {.Caption = u"ｲﾍﾞﾝﾄ登録(&I)"}};
    // Hidden in the design: its items are reached through PopupMenu. It is still a top-level menu,
    // so it has an entry among the menu bar's actions.
    ui::Menu MnuTray{this, {.Caption = u"ﾀｽｸﾄﾚｲ用ﾒﾆｭｰ", .Visible = false}};
    ui::Menu MnuTraySet{MnuTray, {.Caption = u"Soravinthequeの操作(&S)"}};
    ui::Menu MnuTrayLine{MnuTray, {.Caption = u"-"}};
    ui::Menu MnuTrayEnd{MnuTray, {.Caption = u"Soravinthequeの終了(&X)"}};
    ui::Menu MnuHelp{this, {.Caption = u"ﾍﾙﾌﾟ(&H)"}};

    // Counted apart because they differ: Initialize runs once for the instance, while Load runs
    // again each time an unloaded form is touched.
    int initialized = 0;
    int loads = 0;
    // Handed to Cancel by the next Form_Unload: a value other than 0 keeps the form loaded.
    int16_t cancelNext = 0;
    // Starts at a value that none of the delivered messages gives, so a move that never arrived
    // shows.
    float lastX = -1;

    void Form_Initialize() override { ++initialized; }
    void Form_Load() override {
        ++loads;
        journal.push_back("Load");
    }
    void Form_Unload(int16_t& Cancel) override {
        // Written before Cancel is set, so a refused unload leaves an entry too.
        journal.push_back("Unload");
        Cancel = cancelNext;
    }
    void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override {
        (void)Button, (void)Shift, (void)Y;
        lastX = X;
    }

private:
    void CmdSet_Click() { journal.push_back("CmdSet_Click"); }
    void CmdClose_Click() {
        // Goes in ahead of Unload, which runs Form_Unload before it returns; the click therefore
        // stands before "Unload" in the journal.
        journal.push_back("CmdClose_Click");
        Unload();
    }
    void MnuTraySet_Click() { journal.push_back("MnuTraySet_Click"); }
    void MnuTrayEnd_Click() { journal.push_back("MnuTrayEnd_Click"); }
    void MnuHelp_Click() { journal.push_back("MnuHelp_Click"); }
};

// Gives the same instance at each call until the forms are destroyed. Getting it does not load it:
// the form loads when one of its controls or its handle is first used.
FrmProbe& TheProbe() {
    return ui::FormInstance<FrmProbe>();
}

// Gives each test an empty journal and, by destroying all forms afterwards, a new form instance.
// Without the second, counters such as initialized and loads would carry over from one test to the
// next.
class FormTest : public testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    void TearDown() override { ui::DestroyForms(); }
};

TEST_F(FormTest, TwipsBecomePixelsAtFifteenPerPixel) {
    EXPECT_FLOAT_EQ(ui::Screen::TwipsPerPixelX(), 15.0f);
    EXPECT_FLOAT_EQ(ui::Screen::TwipsPerPixelY(), 15.0f);
    QWidget* button = testing_support::NativeWidget(TheProbe().CmdSet);
    // 120 / 15 = 8, 4680 / 15 = 312, 1215 / 15 = 81 and 495 / 15 = 33.
    EXPECT_EQ(button->geometry(), QRect(8, 312, 81, 33));
    // Inside a frame, positions count from the frame's corner.
    EXPECT_EQ(testing_support::NativeWidget(TheProbe().LblEvent(2))->geometry(),
              QRect(8, 120, 249, 25));
    // Read back in twips. The design's values are whole pixels, so the way through the widget's
    // geometry loses nothing.
    EXPECT_FLOAT_EQ(TheProbe().CmdSet.Left(), 120.0f);
    EXPECT_FLOAT_EQ(TheProbe().CmdSet.Width(), 1215.0f);
    // The form's size is its client area; the menu bar sits above it.
    EXPECT_FLOAT_EQ(TheProbe().Width(), 4215.0f);
    EXPECT_FLOAT_EQ(TheProbe().Height(), 5295.0f);
    // The menu bar must not take its height out of this area: 5295 / 15 = 353 stays whole below
    // the bar.
    EXPECT_EQ(testing_support::NativeClient(TheProbe())->size(), QSize(281, 353));
}

TEST_F(FormTest, TheMenuBarIsAsHighAsItsOwnLayoutOfTheCaptions) {
    // The height is worked out from the font's metrics, without laying out a caption: it must
    // be what the bar's own layout gives, in the fonts that hold the captions' characters.
    struct Row {
        // The rows vary family, size and weight, so a height that fits just one font by chance
        // does not pass.
        const char* family;
        int points;
        bool bold;
    } rows[] = {{"IPAGothic", 9, false},
                {"IPAGothic", 14, true},
                {"IPAPGothic", 20, false},
                {"IPAGothic", 11, false},
                {"IPAGothic", 27, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.family + std::to_string(r.points));
        QFont font(QString::fromLatin1(r.family), r.points);
        font.setBold(r.bold);
        QWidget window;
        // Set on the window before the bar is made: the bar takes its font from its parent, as it
        // does in a form.
        window.setFont(font);
        QMenuBar bar(&window);
        // One caption in half-width katakana and one in Latin letters, so the bar's own layout
        // measures both kinds of characters.
        bar.addAction(QStringLiteral("ﾌｧｲﾙ(&F)"));
        bar.addAction(QStringLiteral("About(&A)"));
        EXPECT_EQ(ui::qt::OneRowBarHeight(bar), bar.sizeHint().height());
    }
}

TEST_F(FormTest, AHiddenFormMakesItsMenuBarWhenFirstShown) {
    // A window nobody sees has no bar (its height would load the bar's font): its entries wait
    // in the menus' actions, and the client area has the form's size. At the first show the
    // bar is made and the window laid out on it before it is mapped.
    FrmProbe& f = TheProbe();
    (void)f.hWnd(); // the native window is made while hidden, as for the tray's record
    // These changes come while there is no bar. They must be kept in the menus and turn up in the
    // bar once it is made.
    f.MnuFile.SetCaption(u"ﾌｧｲﾙ(&G)");
    f.MnuHelp.SetEnabled(false);
    // Shown and hidden again, so the entry ends as designed, but through two changes made without
    // a bar.
    f.MnuTray.SetVisible(true);
    f.MnuTray.SetVisible(false);
    QWidget* window = testing_support::NativeWindow(f);
    EXPECT_EQ(window->findChild<QMenuBar*>(), nullptr);
    // The client area starts at the window's top edge, since no bar is there to push it down.
    EXPECT_EQ(testing_support::NativeClient(f)->geometry(), QRect(0, 0, 281, 353));
    EXPECT_EQ(window->size(), QSize(281, 353));

    testing_support::ShowActive(f);
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Top-level menus in the order they are declared in the form. MnuEvent is missing because it
    // belongs to MnuFile, not to the bar.
    EXPECT_EQ(bar->actions(), (QList<QAction*>{testing_support::NativeAction(f.MnuFile),
                                               testing_support::NativeAction(f.MnuTray),
                                               testing_support::NativeAction(f.MnuHelp)}));
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("ﾌｧｲﾙ(&G)"));
    // A hidden entry stays in the bar's list of actions and takes up no room, so an empty
    // rectangle is the sign to look for.
    EXPECT_TRUE(bar->actionGeometry(testing_support::NativeAction(f.MnuTray)).isEmpty())
        << "hidden";
    EXPECT_FALSE(bar->actions()[2]->isEnabled());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 281, bar->sizeHint().height()));
    // The client area moves down by the bar's height and keeps its size; the window grows by that
    // height instead, as the next check shows.
    EXPECT_EQ(testing_support::NativeClient(f)->geometry(), QRect(0, bar->height(), 281, 353));
    EXPECT_EQ(window->size(), QSize(281, 353 + bar->height()));
    // The bar's own access key reaches an entry without items, which runs its Click.
    f.MnuHelp.SetEnabled(true);
    // Alt+H comes from the "&H" in the caption. The entry was disabled above, so it has to be
    // enabled first for the key to run it.
    QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
    // One "Load" for the whole test: the form was loaded by the first use of its handle, and
    // showing it did not load it again.
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "MnuHelp_Click"}));
    // Hidden and shown again: the same bar.
    f.Hide();
    f.Show();
    // Looks for every bar in the window, so a second one made by the second show would be found.
    EXPECT_EQ(window->findChildren<QMenuBar*>(), (QList<QMenuBar*>{bar}));
}

TEST_F(FormTest, TouchingAControlLoadsTheFormHidden) {
    FrmProbe& f = TheProbe();
    // Making the instance runs Form_Initialize but not Form_Load.
    EXPECT_EQ(f.initialized, 1);
    EXPECT_FALSE(f.IsLoaded());
    // Reading a property is a touch as much as setting one: this call loads the form before it
    // gives the caption.
    EXPECT_EQ(f.LblEvent(0).Caption(), u"未登録");
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(f.loads, 1);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.TxtNote.Text(), u"design");
    EXPECT_EQ(f.loads, 1) << "a second touch does not load again";
    EXPECT_EQ(&TheProbe(), &f);
    EXPECT_EQ(f.initialized, 1);
}

// One control of each kind whose state a hidden form keeps before it has widgets.
class FrmHidden : public ui::Form {
public:
    FrmHidden() : ui::Form({.Caption = u"Hidden", .Width = 4000, .Height = 3000}) {}
    ui::Frame Frame1{this,
                     {.Caption = u"枠", .Left = 120, .Top = 120, .Width = 3600, .Height = 2000}};
    // Placed in Frame1 rather than on the form, so that disabling the frame has a control inside
    // it to act on.
    ui::TextBox TxtEvent{
        Frame1, {.Left = 120, .Top = 240, .Width = 3000, .Height = 375, .Cp932Only = true}};
    ui::Label LblDay{Frame1,
                     {.Caption = u"未登録", .Left = 120, .Top = 720, .Width = 2000, .Height = 255}};
    ui::CheckBox ChkStartUp{
        this, {.Caption = u"登録", .Left = 120, .Top = 2200, .Width = 2000, .Height = 255}};
    // Three entries, so the valid indexes are 0 to 2; 3 is the first one refused.
    ui::ComboBox CmbCheckDay{
        this, {.Left = 2400, .Top = 2200, .Width = 600, .Height = 315, .List = {u"0", u"1", u"2"}}};
    ui::CommandButton CmdClose{
        this, {.Caption = u"閉じる", .Left = 3000, .Top = 2200, .Width = 900, .Height = 400}};
};

TEST_F(FormTest, AHiddenLoadBuildsNoWidgetsUntilShown) {
    FrmHidden& f = ui::FormInstance<FrmHidden>();
    // Counted once the instance exists but before a control is touched, so the comparison below
    // covers the load and all the property changes.
    const auto widgetsBefore = QApplication::allWidgets().size();
    // The first touch: it loads the form and then sets the text, so the load must not put the
    // design's text back over it.
    f.TxtEvent.SetText(u"誕生日");
    EXPECT_TRUE(f.IsLoaded());
    f.LblDay.SetCaption(u"1");
    f.Frame1.SetEnabled(false);
    f.ChkStartUp.SetValue(ui::vbGrayed);
    f.CmbCheckDay.SetListIndex(2);
    f.CmdClose.SetVisible(false);
    f.CmdClose.SetCaption(u"終了");
    f.TxtEvent.SetBackColor(ui::SystemColor(ui::COLOR_BTNFACE));
    // One past the last entry. The refused call leaves the selection at 2, which the Text check
    // below relies on.
    EXPECT_THROW(f.CmbCheckDay.SetListIndex(3), core::RuntimeError);
    // Read back as the widgets would give them; a control inside a disabled frame is disabled.
    EXPECT_EQ(f.TxtEvent.Text(), u"誕生日");
    // The box itself was never disabled: the answer comes from its frame, which the hidden form
    // has to look up without widgets.
    EXPECT_FALSE(f.TxtEvent.Enabled());
    EXPECT_EQ(f.TxtEvent.BackColor(), ui::SystemColor(ui::COLOR_BTNFACE));
    EXPECT_EQ(f.TxtEvent.ForeColor(), ui::SystemColor(ui::COLOR_WINDOWTEXT));
    EXPECT_EQ(f.ChkStartUp.Value(), ui::vbGrayed);
    EXPECT_EQ(f.CmbCheckDay.Text(), u"2");
    EXPECT_EQ(f.CmbCheckDay.ListCount(), 3);
    EXPECT_FALSE(f.CmdClose.Visible());
    EXPECT_FALSE(f.Visible());
    // Hiding a form that was never shown has nothing to hide and must not build the widgets just
    // to do so.
    f.Hide();
    EXPECT_FALSE(f.HasWidgets());
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore) << "no widget yet";

    // Builds the widgets and hands them the kept state. The checks that follow look at the native
    // widgets, since the form's own properties could still answer from that state.
    f.Show();
    ASSERT_TRUE(f.HasWidgets());
    EXPECT_GT(QApplication::allWidgets().size(), widgetsBefore);
    auto* box = qobject_cast<QLineEdit*>(testing_support::NativeWidget(f.TxtEvent));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("誕生日"));
    // 誕生日 is three characters, so position 3 is behind the last one.
    EXPECT_EQ(box->cursorPosition(), 3) << "the caret after the text set by code";
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(f.TxtEvent.BackColor(), ui::SystemColor(ui::COLOR_BTNFACE));
    // Compared with the style's standard colour to see that the back colour reached the widget's
    // palette, not just the property.
    EXPECT_NE(box->palette().color(QPalette::Base),
              qobject_cast<QLineEdit*>(testing_support::NativeWidget(f.TxtEvent))
                  ->style()
                  ->standardPalette()
                  .color(QPalette::Base));
    EXPECT_EQ(qobject_cast<QLabel*>(testing_support::NativeWidget(f.LblDay))->text(),
              QStringLiteral("1"));
    EXPECT_EQ(qobject_cast<QCheckBox*>(testing_support::NativeWidget(f.ChkStartUp))->checkState(),
              Qt::PartiallyChecked);
    EXPECT_EQ(
        qobject_cast<QComboBox*>(testing_support::NativeWidget(f.CmbCheckDay))->currentIndex(), 2);
    auto* button = qobject_cast<QPushButton*>(testing_support::NativeWidget(f.CmdClose));
    EXPECT_EQ(button->text(), QStringLiteral("終了"));
    // isHidden tells of a widget hidden by itself, whereas isVisible would also be false because
    // of a hidden parent.
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(f.TxtEvent.Text(), u"誕生日");
    EXPECT_EQ(f.CmbCheckDay.Text(), u"2");

    // Unloaded and touched again: the design's values, and again no widgets.
    f.Unload();
    // Counted after the unload and before the next touch: the reload may not add to it, but the
    // number may fall.
    const auto widgetsAfter = QApplication::allWidgets().size();
    EXPECT_EQ(f.TxtEvent.Text(), u"");
    EXPECT_TRUE(f.TxtEvent.Enabled());
    // The design selects no entry, so the index is back at -1 although 2 was selected before the
    // unload.
    EXPECT_EQ(f.CmbCheckDay.ListIndex(), -1);
    EXPECT_EQ(f.ChkStartUp.Value(), ui::vbUnchecked);
    EXPECT_EQ(f.CmdClose.Caption(), u"閉じる");
    EXPECT_FALSE(f.HasWidgets());
    EXPECT_LE(QApplication::allWidgets().size(), widgetsAfter);
}

// The icon folder FrmIcon's design names, made by the test before the form.
core::Text iconFolder;

// Takes the folder's name when it is constructed, so iconFolder has to be set before the first
// FormInstance<FrmIcon> call.
class FrmIcon : public ui::Form {
public:
    FrmIcon() : ui::Form({.Caption = u"Icon", .Icon = iconFolder}) {}
};

TEST_F(FormTest, AHiddenFormsWindowGetsItsIconWhenFirstShown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QImage> pictures;
    for (int side : {16, 32}) {
        QImage picture(side, side, QImage::Format_ARGB32);
        // Each size gets its own colour, (64, 0, 239) for 16 and (128, 0, 223) for 32, so a
        // picture scaled from the other size would not match.
        picture.fill(QColor(side * 4, 0, 255 - side));
        // One odd pixel away from the diagonal shows up a picture that was mirrored or turned.
        picture.setPixelColor(1, 2, Qt::green);
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("%1.png").arg(side))));
        pictures.push_back(picture);
    }
    // A valid picture whose name is not a number. It must be left out, or the icon would also
    // offer the size 8 x 8.
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("x.png"))));
    iconFolder = dir.path().toStdU16String();

    // The handle made for the tray record creates the native window, still hidden.
    FrmIcon& f = ui::FormInstance<FrmIcon>();
    ASSERT_NE(f.hWnd(), 0);
    EXPECT_EQ(ui::IconPath(f.IconHandle()), iconFolder) << "the handle needs no icon read";
    QWidget* window = testing_support::NativeWindow(f);
    ASSERT_NE(window->windowHandle(), nullptr);
    // The folder is known but not yet loaded into an icon: neither the widget nor its native
    // window has a picture so far.
    EXPECT_TRUE(window->windowIcon().availableSizes().isEmpty());
    EXPECT_TRUE(window->windowHandle()->icon().isNull());

    f.Show();
    const QIcon icon = window->windowHandle()->icon();
    ASSERT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}))
        << "one picture per size named by its side";
    for (const QImage& picture : pictures) {
        // Both sides need the same format before they are compared, since a pixmap may give its
        // image back in another one.
        EXPECT_EQ(icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  picture);
    }
    f.Hide();
    f.Show();
    // The cache key changes when an icon is set anew from the files, so an equal key means the
    // second show left the icon alone.
    EXPECT_EQ(window->windowHandle()->icon().cacheKey(), icon.cacheKey()) << "given once";
}

TEST_F(FormTest, UnloadAndReloadStartFromTheDesign) {
    FrmProbe& f = TheProbe();
    f.TxtNote.SetText(u"edited");
    f.CmdSet.SetEnabled(false);
    f.LblEvent(4).SetCaption(u"誕生日");

    f.cancelNext = 1;
    f.Unload();
    EXPECT_TRUE(f.IsLoaded()) << "Cancel keeps the form";
    EXPECT_EQ(f.TxtNote.Text(), u"edited");

    f.cancelNext = 0;
    f.Unload();
    EXPECT_FALSE(f.IsLoaded());
    // This read comes after the unload, so it loads the form again; the checks below it see the
    // second load.
    EXPECT_EQ(f.TxtNote.Text(), u"design");
    EXPECT_TRUE(f.CmdSet.Enabled());
    EXPECT_EQ(f.LblEvent(4).Caption(), u"未登録");
    EXPECT_EQ(f.loads, 2);
    EXPECT_EQ(f.initialized, 1) << "the instance lives on";
    // The first "Unload" is the refused one, the second goes through, and the last "Load" comes
    // from reading the text.
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "Unload", "Unload", "Load"}));
}

// The style's pixmaps are named after the palettes of the widgets they were drawn for, which no
// later widget has: a window opened and closed all day would fill the cache to Qt's limit.
TEST_F(FormTest, AnUnloadedWindowLeavesNothingInThePixmapCache) {
    FrmProbe& f = TheProbe();
    f.Show();
    // Drawing the window makes the style fill the cache as it would on screen.
    testing_support::NativeWindow(f)->grab();
    QPixmap drawn(8, 8);
    drawn.fill(Qt::red);
    // An entry under a known key, as the style's own names cannot be foretold. The insert must
    // succeed, or the final check would pass without proving a thing.
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("drawn for the closed window"), drawn));
    f.Unload();
    // Carries out deletions put off until later, for which no event loop is running here. The
    // cache is looked at once the widgets are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPixmap found;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("drawn for the closed window"), &found));
}

TEST_F(FormTest, ModalShowingReturnsWhenTheFormUnloads) {
    FrmProbe& f = TheProbe();
    bool sawModal = false;
    // Queued before the form is shown, because a modal Show does not return until the form is
    // closed or hidden. Without an action that closes it, the test would hang.
    testing_support::QueueModalAction([&](ui::Form& shown) {
        EXPECT_EQ(&shown, &f);
        sawModal = QApplication::activeModalWidget() == testing_support::NativeWindow(f);
        journal.push_back("inside");
        testing_support::Click(f.CmdSet);
        testing_support::Click(f.CmdClose);
    });
    f.Show(ui::vbModal);
    journal.push_back("returned");
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(f.IsLoaded());
    // "returned" stands last, after "Unload": Show gave control back when the form had unloaded,
    // not while it was still open.
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "inside", "CmdSet_Click", "CmdClose_Click",
                                                 "Unload", "returned"}));
}

// Has no close box, so its button is how the tests close it. It asks to start centred on its
// owner, which matters when Show is given one.
class FrmOwned : public ui::Form {
public:
    FrmOwned()
        : ui::Form({.Caption = u"Owned",
                    .Width = 3000,
                    .Height = 1500,
                    .ControlBox = false,
                    .StartUpPosition = ui::vbStartUpOwner}) {
        CmdClose.Click = [this] { Unload(); };
    }
    ui::CommandButton CmdClose{this, {.Caption = u"閉じる", .Width = 1215, .Height = 495}};
};

// The chain of transient parents from WINDOW up: its length, or -1 when it runs in a circle
// (Qt's test of whether a window is blocked would then never end).
int TransientChain(QWindow* window) {
    int length = 0;
    for (QWindow* w = window->transientParent(); w != nullptr; w = w->transientParent()) {
        // A sound chain in these tests has one step at most, so more than 16 can only be a circle.
        // For a child owned by a plain window the loop runs once and gives 1.
        if (++length > 16) {
            return -1;
        }
    }
    return length;
}

TEST_F(FormTest, AnOwnedModalFormIsADialogTransientForItsOwnerAndCentredOnIt) {
    FrmProbe& owner = TheProbe();
    owner.Move(1500, 1500);
    testing_support::ShowActive(owner);
    FrmOwned& owned = ui::FormInstance<FrmOwned>();
    // Filled in while the dialog is up and checked afterwards, because its window is unloaded by
    // the time Show returns.
    QPoint ownedCentre;
    QWindow* transientParent = nullptr;
    // Starts as a type other than the two that matter here, so a queued action that never ran
    // fails the check for Qt::Dialog.
    Qt::WindowType type = Qt::Widget;
    testing_support::QueueModalAction([&](ui::Form& shown) {
        QWidget* w = testing_support::NativeWindow(shown);
        ownedCentre = w->frameGeometry().center();
        transientParent = w->windowHandle()->transientParent();
        type = w->windowType();
        testing_support::Click(owned.CmdClose);
    });
    owned.Show(ui::vbModal, &owner);
    QWidget* ownerWindow = testing_support::NativeWindow(owner);
    // The horizontal and vertical distances added together. Centring in whole pixels can be off by
    // one each way, hence 2.
    EXPECT_LE((ownedCentre - ownerWindow->frameGeometry().center()).manhattanLength(), 2)
        << "within rounding";
    EXPECT_EQ(transientParent, ownerWindow->windowHandle());
    EXPECT_EQ(type, Qt::Dialog);
    EXPECT_EQ(ownerWindow->windowType(), Qt::Window) << "the owner stays a plain window";
}

// The owner asked to show while its modal child is open, as a click on the tray icon does:
// the child keeps the input and comes to the front; no window is ever made transient for its
// own child, whichever window is active at the time and however it is asked.
TEST_F(FormTest, AnOwnerShownWhileItsModalChildIsOpenBringsTheChildToTheFront) {
    // Each case is one way of asking the owner to appear; all of them must end with the same three
    // results.
    struct Case {
        const char* name;
        std::function<void(ui::Form& owner)> ask;
    };
    const std::vector<Case> cases = {
        {"shown again", [](ui::Form& o) { o.Show(); }},
        {"made visible and normal",
         [](ui::Form& o) {
             o.SetVisible(true);
             o.SetWindowState(ui::vbNormal);
         }},
        {"brought to the foreground", [](ui::Form& o) { o.SetForeground(); }},
        {"shown owned by its own child",
         [](ui::Form& o) { o.Show(ui::vbModeless, &ui::FormInstance<FrmOwned>()); }},
    };
    // The owner is unloaded at the end of each round, so the next case starts from a fresh window
    // and not from what the last one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrmProbe& owner = TheProbe();
        testing_support::ShowActive(owner);
        FrmOwned& owned = ui::FormInstance<FrmOwned>();
        QWidget* ownerWindow = testing_support::NativeWindow(owner);
        int ownerChain = 0;
        int ownedChain = 0;
        bool ownedActive = false;
        testing_support::QueueModalAction([&](ui::Form& shown) {
            QWidget* w = testing_support::NativeWindow(shown);
            // The child is the active window when the owner is asked.
            testing_support::MakeActive(w);
            // In the last case the owner is asked to become its own child's child. Obeying would
            // close the circle, and TransientChain would give -1.
            c.ask(owner);
            QApplication::processEvents();
            // Measured while both windows are up and after the events were handled, so links made
            // late by showing or activating are counted too.
            ownerChain = TransientChain(ownerWindow->windowHandle());
            ownedChain = TransientChain(w->windowHandle());
            ownedActive = QApplication::activeWindow() == w;
            // Comes last: it ends the modal Show, and nothing after it could look at the open
            // dialog.
            testing_support::Click(owned.CmdClose);
        });
        owned.Show(ui::vbModal, &owner);
        EXPECT_EQ(ownerChain, 0) << "the owner is transient for nothing";
        EXPECT_EQ(ownedChain, 1) << "the child is transient for its owner alone";
        EXPECT_TRUE(ownedActive) << "the modal child keeps the input";
        EXPECT_FALSE(owned.IsLoaded());
        owner.Unload();
    }
}

// Whether Qt holds a window's input back for a modal one: it tells the window so.
class BlockWatch : public QObject {
public:
    // The watch must not be copied or shared between windows: it holds one flag for the one window
    // it is installed on.
    explicit BlockWatch(QWidget* w) { w->installEventFilter(this); }
    bool blocked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked) {
            blocked = true;
        } else if (event->type() == QEvent::WindowUnblocked) {
            blocked = false;
        }
        // Passes the event on, so watching does not change how the window takes it.
        return QObject::eventFilter(watched, event);
    }
};

// An owned modal form blocks its owner; a window that is no form (the tray icon's) still takes
// clicks, so the icon can bring the modal form to the front. Without an owner, nothing else
// takes input.
TEST_F(FormTest, AModalFormBlocksItsOwnerButNotTheTrayIcon) {
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "without an owner");
        FrmProbe& owner = TheProbe();
        testing_support::ShowActive(owner);
        // A plain top-level widget that belongs to no form, as the tray icon's window does.
        QWidget icon;
        icon.show();
        BlockWatch iconWatch(&icon);
        BlockWatch ownerWatch(testing_support::NativeWindow(owner));
        // Copied inside the action, since closing the modal form unblocks the windows and sets the
        // watches' flags back.
        bool iconBlocked = false;
        bool ownerBlocked = false;
        FrmOwned& modal = ui::FormInstance<FrmOwned>();
        testing_support::QueueModalAction([&](ui::Form&) {
            iconBlocked = iconWatch.blocked;
            ownerBlocked = ownerWatch.blocked;
            testing_support::Click(modal.CmdClose);
        });
        modal.Show(ui::vbModal, owned ? &owner : nullptr);
        // With an owner the icon stays free and the owner alone is held back; without one the icon
        // is blocked as well.
        EXPECT_EQ(iconBlocked, !owned);
        EXPECT_TRUE(ownerBlocked);
        EXPECT_FALSE(ownerWatch.blocked) << "free again once the modal form closed";
        owner.Unload();
    }
}

TEST_F(FormTest, AFormShownWithoutAnOwnerTakesNoneFromTheActiveWindow) {
    FrmProbe& active = TheProbe();
    testing_support::ShowActive(active);
    FrmOwned& shown = ui::FormInstance<FrmOwned>();
    // FrmOwned's design asks for its owner's centre, but the call names no owner. The active
    // window must not be taken in its place.
    shown.Show();
    QWidget* w = testing_support::NativeWindow(shown);
    EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);
    // The same form class is a Qt::Dialog when shown modal with an owner, so the type depends on
    // how it is shown and not on the class.
    EXPECT_EQ(w->windowType(), Qt::Window);
    shown.Unload();
}

class FrmSizable : public ui::Form {
public:
    FrmSizable()
        : ui::Form({.Caption = u"Sizable",
                    .Width = 3000,
                    .Height = 1500,
                    .BorderStyle = ui::vbSizable,
                    .ControlBox = true,
                    .MaxButton = true}) {}
};

// Asked to maximise by the title bar that the platform draws (on Wayland Qt's own offers the
// button on every window) or by a key of the window manager: only a form with a maximise
// button takes the state; the others keep their size and place.
TEST_F(FormTest, OnlyAFormWithAMaximiseButtonCanBeMaximised) {
    struct Case {
        const char* name;
        ui::Form& form;
        bool maximises;
    };
    // Getting the three instances here creates them without showing them; the references stay good
    // because the forms are unloaded, not destroyed, in the loop.
    const std::vector<Case> cases = {
        {"fixed, no buttons", TheProbe(), false},
        {"no close box, no buttons", ui::FormInstance<FrmOwned>(), false},
        {"sizable with a maximise button", ui::FormInstance<FrmSizable>(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.form.Show();
        QWidget* w = testing_support::NativeWindow(c.form);
        QApplication::processEvents();
        // Taken after the events of the first show, so that late placing of the window is not
        // mistaken for the effect of maximising.
        const QRect before = w->geometry();
        // Set on the native window, past the form's own interface, as a request from outside would
        // be. The other state bits are kept.
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
        QApplication::processEvents();
        // A second round, for events that were posted while the first one was handled, such as
        // those from taking the state back.
        QApplication::processEvents();
        EXPECT_EQ((w->windowState() & Qt::WindowMaximized) != 0, c.maximises);
        // The state bit alone is not enough: a window could drop it and still keep the larger
        // size.
        if (!c.maximises) {
            EXPECT_EQ(w->geometry(), before);
        }
        c.form.Unload();
    }
}

TEST_F(FormTest, HidingAModalFormEndsItsShowingAndKeepsItLoaded) {
    FrmProbe& f = TheProbe();
    // Hides without unloading, the other way for a modal Show to end.
    testing_support::QueueModalAction([](ui::Form& shown) { shown.Hide(); });
    f.Show(ui::vbModal);
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_FALSE(f.Visible());
    // The window is kept, so its modality has to be reset, or the next plain Show would block the
    // other windows.
    EXPECT_EQ(testing_support::NativeWindow(f)->windowModality(), Qt::NonModal);
}

TEST_F(FormTest, WindowStateAndVisibility) {
    FrmProbe& f = TheProbe();
    testing_support::ShowActive(f);
    EXPECT_TRUE(f.Visible());
    f.SetWindowState(ui::vbMinimized);
    f.Hide();
    // Hiding does not touch the state: a form minimised into the tray is still minimised when
    // asked while hidden.
    EXPECT_EQ(f.WindowState(), ui::vbMinimized);
    EXPECT_FALSE(f.Visible());
    // Visibility and state are set back separately, in this order; showing alone is not expected
    // to restore the window.
    f.SetVisible(true);
    f.SetWindowState(ui::vbNormal);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), ui::vbNormal);
}

TEST_F(FormTest, TrayMessagesArriveAsMouseMoveWithTheMessageInX) {
    FrmProbe& f = TheProbe();
    const int64_t hWnd = f.hWnd();
    ASSERT_NE(hWnd, 0);
    EXPECT_EQ(ui::FormByHwnd(hWnd), &f);
    platform::NOTIFYICONDATA data;
    // The record holds a 32-bit handle, so the form is found again only if its handle fits in 32
    // bits.
    data.hWnd = static_cast<uint32_t>(hWnd);
    data.uFlags = platform::NIF_MESSAGE;
    data.uCallbackMessage = platform::WM_MOUSEMOVE;
    platform::PostTrayMessage(data, platform::WM_RBUTTONDOWN);
    // The message number comes as a pixel position turned into twips: WM_RBUTTONDOWN is 516, and
    // 516 * 15 = 7740. A handler gets the number back by dividing X by TwipsPerPixelX.
    EXPECT_FLOAT_EQ(f.lastX, 516.0f * 15);
    // The same path without the tray record, with WM_LBUTTONDOWN, which is 513. The result tells
    // that a form with this handle was found.
    EXPECT_TRUE(ui::DeliverMouseMove(hWnd, 0, 0, 513.0f * 15, 0));
    EXPECT_FLOAT_EQ(f.lastX, 513.0f * 15);
    // No form has this handle, so the call reports false instead of reaching some other form.
    EXPECT_FALSE(ui::DeliverMouseMove(hWnd + 12345, 0, 0, 1, 0));
}

TEST_F(FormTest, TheCloseBoxUnloadsUnlessTheFormHasNone) {
    FrmProbe& f = TheProbe();
    testing_support::ShowActive(f);
    f.SetCloseEnabled(false);
    // A close while the box is disabled is dropped before Form_Unload runs, which is why the
    // journal ends with a single "Unload".
    testing_support::NativeWindow(f)->close();
    EXPECT_TRUE(f.IsLoaded());
    f.SetCloseEnabled(true);
    testing_support::NativeWindow(f)->close();
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "Unload"}));
}

// A form without a close box, as the registration and about windows: with a close button
// named, or without one.
template <bool Named> class FrmBoxless : public ui::Form {
public:
    FrmBoxless()
        : ui::Form({.Caption = u"Boxless", .Width = 3000, .Height = 1500, .ControlBox = false}) {
        // Stands for a box whose edit is taken over when the focus leaves it: that has to happen
        // before the close button's Click.
        TxtLine.LostFocus = [] { journal.push_back("TxtLine_LostFocus"); };
        CmdClose.Click = [this] {
            journal.push_back("CmdClose_Click");
            Unload();
        };
        // CmdClose has its Click in both variants; what differs is whether a close from the window
        // manager is led to it.
        if (Named) {
            SetCloseButton(CmdClose);
        }
    }
    void Form_Unload(int16_t&) override { journal.push_back("Unload"); }
    ui::TextBox TxtLine{this, {.Left = 120, .Top = 120, .Width = 2000, .Height = 300}};
    ui::CommandButton CmdClose{
        this, {.Caption = u"閉じる", .Left = 120, .Top = 600, .Width = 1215, .Height = 495}};
};

TEST_F(FormTest, AWindowManagerCloseOfAFormWithoutCloseBoxIsItsCloseButton) {
    // The window manager draws a close box anyway: it leaves the edited box, then clicks.
    auto& named = ui::FormInstance<FrmBoxless<true>>();
    testing_support::ShowActive(named);
    named.TxtLine.SetFocus();
    // Lets the focus change arrive first, so that the box has the focus to lose when the window is
    // closed.
    QApplication::processEvents();
    testing_support::NativeWindow(named)->close();
    EXPECT_FALSE(named.IsLoaded());
    EXPECT_EQ(journal, (std::vector<std::string>{"TxtLine_LostFocus", "CmdClose_Click", "Unload"}));

    // Also from an inactive window, whose focus events would only come at its activation.
    journal.clear();
    // The form was unloaded by the close above, so this loads and shows it again with new widgets.
    testing_support::ShowActive(named);
    named.TxtLine.SetFocus();
    QApplication::processEvents();
    testing_support::ShowActive(TheProbe());
    // Drops what switching windows wrote, such as the probe's "Load", so that the list below holds
    // the effects of the close alone.
    journal.clear();
    testing_support::NativeWindow(named)->close();
    EXPECT_FALSE(named.IsLoaded());
    EXPECT_EQ(journal, (std::vector<std::string>{"TxtLine_LostFocus", "CmdClose_Click", "Unload"}));

    // Without a button named, such a close unloads the form: never nothing.
    journal.clear();
    auto& unnamed = ui::FormInstance<FrmBoxless<false>>();
    testing_support::ShowActive(unnamed);
    testing_support::NativeWindow(unnamed)->close();
    EXPECT_FALSE(unnamed.IsLoaded());
    // No "CmdClose_Click" here: the button exists, but without being named it is not clicked on
    // the form's behalf.
    EXPECT_EQ(journal, (std::vector<std::string>{"Unload"}));
}

TEST_F(FormTest, WindowUtilitiesKeepTheHandle) {
    FrmProbe& f = TheProbe();
    testing_support::ShowActive(f);
    const int64_t hWnd = f.hWnd();
    // Changing window flags in Qt hides the window and may make a new native one. The form has to
    // show it again and keep its own handle, as the checks below require.
    f.SetTopmost(true);
    f.SetCloseEnabled(false);
    EXPECT_TRUE(f.Topmost());
    EXPECT_FALSE(f.CloseEnabled());
    EXPECT_TRUE(testing_support::NativeWindow(f)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(testing_support::NativeWindow(f)->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.hWnd(), hWnd) << "the tray and the window utilities hold the handle";
    // The handle must not just read the same but still lead to this form.
    EXPECT_EQ(ui::FormByHwnd(hWnd), &f);
}

TEST_F(FormTest, AHiddenMenuPopsUpAndItsChoiceRunsAfterItCloses) {
    FrmProbe& f = TheProbe();
    testing_support::ShowActive(f);
    EXPECT_FALSE(testing_support::NativeAction(f.MnuTray)->isVisible());
    QMenu* menu = testing_support::NativeMenu(f.MnuTray);
    ASSERT_NE(menu, nullptr);
    // Two items and the separator between them, which counts as an action as well.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    // PopupMenu does not return while the menu is open, so the keys are sent by a timer that fires
    // in the menu's own event loop. The menu is the timer's context: were it deleted first, the
    // timer would not fire.
    QTimer::singleShot(0, menu, [menu] {
        journal.push_back("open");
        // The last item: up from the top wraps to the bottom.
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    f.PopupMenu(f.MnuTray);
    journal.push_back("returned");
    // The handler's entry lies between "open" and "returned": the choice has run by the time
    // PopupMenu gives control back, so its caller can rely on the effects.
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "open", "MnuTrayEnd_Click", "returned"}));
}

TEST_F(FormTest, MenusKeepWhatCodeSetsUntilTheWidgetsAreBuilt) {
    FrmProbe& f = TheProbe();
    // Each of the four properties is changed on a different menu, away from its design value, so
    // none can pass by default.
    f.MnuTraySet.SetCaption(u"操作(&O)");
    f.MnuEvent.SetEnabled(false);
    f.MnuHelp.SetChecked(true);
    f.MnuFile.SetVisible(false);
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_FALSE(f.HasWidgets()) << "menus need no widget";
    EXPECT_EQ(f.MnuTraySet.Caption(), u"操作(&O)");
    EXPECT_FALSE(f.MnuEvent.Enabled());
    EXPECT_TRUE(f.MnuHelp.Checked());
    EXPECT_FALSE(f.MnuFile.Visible());
    EXPECT_FALSE(f.MnuTray.Visible()) << "the design's value";

    testing_support::ShowActive(f);
    // Now the actions are asked rather than the menus, to see that showing the form carried the
    // kept values over.
    EXPECT_EQ(testing_support::NativeAction(f.MnuTraySet)->text(), QStringLiteral("操作(&O)"));
    EXPECT_FALSE(testing_support::NativeAction(f.MnuEvent)->isEnabled());
    EXPECT_FALSE(testing_support::NativeAction(f.MnuFile)->isVisible());
    QAction* help = testing_support::NativeAction(f.MnuHelp);
    EXPECT_TRUE(help->isChecked());
    // The user's choice of a ticked item takes its tick away, as the realisation shows it.
    help->trigger();
    // The tick is changed by the action itself, so the property must read the live state and not
    // the value that code set last.
    EXPECT_FALSE(f.MnuHelp.Checked());
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "MnuHelp_Click"}));

    f.Unload();
    // This read loads the form again. All four changes are gone, including those made before the
    // widgets existed.
    EXPECT_EQ(f.MnuTraySet.Caption(), u"Soravinthequeの操作(&S)") << "a reload starts afresh";
    EXPECT_TRUE(f.MnuEvent.Enabled());
    EXPECT_FALSE(f.MnuHelp.Checked());
    EXPECT_TRUE(f.MnuFile.Visible());
}

TEST_F(FormTest, MenuCaptionsKeepTheirAccessKeys) {
    FrmProbe& f = TheProbe();
    // The "&" has to reach the action unchanged, since Qt takes the access key from it: F for this
    // menu.
    EXPECT_EQ(testing_support::NativeAction(f.MnuFile)->text(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    EXPECT_EQ(f.MnuTraySet.Caption(), u"Soravinthequeの操作(&S)");
    EXPECT_EQ(f.MnuTrayLine.Caption(), u"-") << "a separator";
    f.MnuTraySet.SetEnabled(false);
    // With the action already made, a change to the menu goes straight through to it.
    EXPECT_FALSE(testing_support::NativeAction(f.MnuTraySet)->isEnabled());
}

} // namespace
