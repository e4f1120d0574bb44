// CenterForm, DrawMenuUnderLine and SelAllText on real forms and text boxes, and the etched
// line against a recording surface.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

#include "tests/support/gui_support.h"
#include "tests/support/native_qt.h"
#include "tests/support/recording_surface.h"
#include "tests/support/scripted_pump.h"
#include "toollib/kespar_cmd.h"
#include "ui/form.h"
#include "ui/services.h"

namespace {

// A form with one single-line and one multi-line text box. The size can be set by the test, so
// that a form wider than the screen can be made; the defaults are the figures the centring test
// subtracts from the screen size.
class FrmHelp : public ui::Form {
public:
    explicit FrmHelp(float width = 4215, float height = 5295)
        : ui::Form({.Caption = u"Help", .Width = width, .Height = height}) {}
    ui::TextBox TxtEvent{this, {.Left = 120, .Top = 120, .Width = 3735, .Height = 375}};
    ui::TextBox TxtNotes{
        this, {.Left = 120, .Top = 600, .Width = 3735, .Height = 1500, .MultiLine = true}};
};

// A window lies on whole pixels, so the expected position is rounded to a multiple of 15 twips. On
// a screen 15360 twips wide, (15360 - 4215) / 2 = 5572.5 is 371.5 pixels, which rounds to 372 and
// gives 5580.
float ShownAt(float twips) {
    return static_cast<float>(std::lround(twips / 15.0f)) * 15.0f;
}

TEST(CenterFormTest, CentresOnTheWholeScreenAndLetsEventsRun) {
    // The pump's function holds a reference to this counter, so the counter is declared outside
    // the block and outlives the pump.
    int pumped = 0;
    toollib::KesparCmd k;
    {
        const testing_support::ScriptedPump pump([&pumped] {
            ++pumped;
            // Events still have to run here, as the function stands in for the normal pump.
            QApplication::processEvents();
        });
        FrmHelp f;
        k.CenterForm(f);
        EXPECT_FLOAT_EQ(f.Left(), ShownAt((ui::Screen::Width() - 4215) / 2));
        EXPECT_FLOAT_EQ(f.Top(), ShownAt((ui::Screen::Height() - 5295) / 2));
        EXPECT_EQ(pumped, 1);
    }

    // Half of the 3000 excess is the expected -1500, exactly 100 pixels, so no rounding is needed.
    // A position held at zero would fail here.
    FrmHelp wide(ui::Screen::Width() + 3000, 1000);
    k.CenterForm(wide);
    EXPECT_FLOAT_EQ(wide.Left(), -1500) << "a window wider than the screen goes left of it";
}

TEST(DrawMenuUnderLineTest, DrawsShadowAndHighlightAcrossTheScreen) {
    testing_support::RecordingSurface s;
    toollib::KesparCmd k;
    k.DrawMenuUnderLine(s);
    // The second call must log the same three entries again: the method keeps no memory of having
    // drawn and does not clear the surface.
    k.DrawMenuUnderLine(s);
    const std::string w = testing_support::RecordingSurface::Num(ui::Screen::Width());
    // The lines run to the width of the screen, not of the surface, so they still reach the edge
    // when the window is made wider.
    const std::vector<std::string> once = {"AutoRedraw=True",
                                           "Line 0,0-" + w + ",0 80000010 mode 13",
                                           "Line 0,10-" + w + ",10 80000014 mode 13"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(s.log, twice);
}

TEST(DrawMenuUnderLineTest, OnARealFormTheLinesLieOnTheTopTwoPixelRows) {
    FrmHelp f;
    toollib::KesparCmd k;
    k.DrawMenuUnderLine(f);
    const QImage image = testing_support::SurfaceImage(f);
    const QPalette p = QApplication::palette();
    // At 15 twips to the pixel the second line's y of 10 falls on pixel row 1, directly under the
    // shadow. Row 2 must keep the plain button colour.
    EXPECT_EQ(image.pixel(0, 0), p.color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(image.width() - 1, 0), p.color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(5, 1), p.color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(5, 2), p.color(QPalette::Button).rgb());
}

TEST(SelAllTextTest, SelectsEveryCharacter) {
    struct Row {
        const char* name;
        core::Text text;
        int16_t length;
    };
    // Lengths count characters, not bytes or visible letters. The voiced mark in ﾍﾞ is a character
    // of its own, so the last text has 7.
    const Row rows[] = {{"empty", u"", 0},
                        {"three kanji", u"未登録", 3},
                        {"half-width katakana and kanji", u"ｲﾍﾞﾝﾄ1日", 7}};
    FrmHelp f;
    toollib::KesparCmd k;
    for (const Row& r : rows) {
        f.TxtEvent.SetText(r.text);
        // The caret starts at the end, so a start of 0 afterwards can come only from SelAllText.
        f.TxtEvent.SetSelStart(static_cast<int16_t>(r.text.size()));
        k.SelAllText(f.TxtEvent);
        EXPECT_EQ(f.TxtEvent.SelStart(), 0) << r.name;
        EXPECT_EQ(f.TxtEvent.SelLength(), r.length) << r.name;
        EXPECT_EQ(f.TxtEvent.SelText(), r.text) << r.name;
    }
}

TEST(SelAllTextTest, MultiLinePositionsCountTextsCharactersLineEndsAsTwo) {
    FrmHelp f;
    toollib::KesparCmd k;
    // The lines have 3, 3 and 1 characters and the two line ends count 2 each, which makes 11.
    // Counting a line end as one would give 9.
    const core::Text text = u"一行目\r\n二行目\r\n三";
    f.TxtNotes.SetText(text);
    k.SelAllText(f.TxtNotes);
    EXPECT_EQ(f.TxtNotes.SelStart(), 0);
    EXPECT_EQ(f.TxtNotes.SelLength(), 11);
    EXPECT_EQ(f.TxtNotes.SelText(), text);
    // Every start and length within one line, across a line end and past the last one.
    struct Row {
        int16_t start, length;
        core::Text selected;
    };
    // Indexes 0 to 2 are the first line, 3 and 4 its line end, 5 to 7 the second line, 8 and 9 its
    // line end, and 10 the last character. Start 2 with length 4 thus takes 目, the whole line end
    // and 二.
    const Row rows[] = {{5, 1, u"二"},           {3, 2, u"\r\n"}, {2, 4, u"目\r\n二"},
                        {5, 6, u"二行目\r\n三"}, {10, 1, u"三"},  {0, 3, u"一行目"}};
    for (const Row& r : rows) {
        f.TxtNotes.SetSelStart(r.start);
        f.TxtNotes.SetSelLength(r.length);
        EXPECT_EQ(f.TxtNotes.SelStart(), r.start) << r.start;
        EXPECT_EQ(f.TxtNotes.SelLength(), r.length) << r.start;
        EXPECT_EQ(f.TxtNotes.SelText(), r.selected) << r.start;
        // This checks the table against plain indexing: a selection position must be usable
        // directly as an index into the text.
        EXPECT_EQ(text.substr(static_cast<size_t>(r.start), static_cast<size_t>(r.length)),
                  r.selected);
    }
}

} // namespace
