// The form model's own rules, with no toolkit at all (ui_rules_test links ui alone): loading on
// first touch and from the design at every load, the order of the load and unload events,
// properties kept in the state records while the form has no widgets, the invalid values, and
// the events raised for a control and an array member.
// The realisation here builds nothing: any member that asks it for widgets is counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/peer.h"

namespace {

// Written by both the form's events and the realisation, so a single list shows their order
// relative to each other. SetUp empties it for each test.
std::vector<std::string> journal;

// Forms load, and nothing is ever realised.
class NoWidgets final : public ui::Realisation {
public:
    int asked = 0;
    // Reporting a started toolkit is what lets forms load in these tests.
    bool Started() override { return true; }
    std::unique_ptr<ui::FormPeer> Realise(ui::Form& form) override {
        (void)form;
        // Counted before the throw, so TearDown notices the request even where a test expects this
        // same error number.
        ++asked;
        throw core::RuntimeError(core::kInvalidCall);
    }
    void Unloaded(ui::Form& form) override {
        (void)form;
        // Comes after Form_Unload, and only when that event did not cancel.
        journal.emplace_back("unloaded");
    }
    void MenuGoing(const ui::Menu& menu) override { (void)menu; }
};

// A form with one control of each kind the tests need. Members are built in declaration order, so
// a container must stand before what it holds: Frame1 before LblDay and TxtEvent, MnuFile before
// MnuEnd.
class FrmRules : public ui::Form {
public:
    FrmRules() : ui::Form({.Caption = u"Rules"}) {}
    ui::Frame Frame1{this, {.Caption = u"枠", .Width = 3000, .Height = 2000}};
    // Two members, with indexes 0 and 1; the function supplies the design of each from its index.
    ui::ControlArray<ui::Label> LblDay{
        Frame1, 2, [](int16_t i) { return ui::Design{.Caption = i == 0 ? u"月" : u"火"}; }};
    ui::TextBox TxtEvent{Frame1, {.Text = u"design"}};
    ui::ComboBox CmbDay{this, {.List = {u"1日", u"2日", u"3日"}}};
    ui::CheckBox ChkStart{this, {.Caption = u"起動", .Value = ui::vbChecked}};
    ui::CommandButton CmdSet{this, {.Caption = u"登録", .BackColor = ui::RGB(1, 2, 3)}};
    ui::PictureBox PicDay{this, {}};
    ui::Menu MnuFile{this, {.Caption = u"ファイル(&F)"}};
    ui::Menu MnuEnd{MnuFile, {.Caption = u"終了(&X)", .Checked = true}};

    // Handed to Form_Unload's Cancel; any value but 0 keeps the form loaded.
    int16_t cancel = 0;
    bool unloadWhileLoading = false;

protected:
    void Form_Initialize() override { journal.emplace_back("Initialize"); }
    void Form_Load() override {
        // The length tells which text the event saw: "design" gives 6, "typed" would give 5.
        journal.emplace_back("Load:" + std::to_string(TxtEvent.Text().size()));
        if (unloadWhileLoading) {
            Unload();
        }
    }
    void Form_Unload(int16_t& Cancel) override {
        journal.emplace_back("Unload");
        Cancel = cancel;
    }
};

class FormRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        // Only the address is passed and the fixture keeps ownership, so TearDown has to take it
        // back before the fixture goes.
        ui::SetRealisation(&realisation);
    }
    void TearDown() override {
        // Forms go while the realisation is still installed, and the next test then starts with a
        // new instance. The count is checked last, so it covers their destruction too.
        ui::DestroyForms();
        ui::SetRealisation(nullptr);
        EXPECT_EQ(realisation.asked, 0) << "no rule here needs a widget";
    }
    NoWidgets realisation;
};

// Gives 0 when nothing was raised, so a missing error shows up as a mismatch. Exceptions of other
// types pass through and fail the test.
int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

TEST_F(FormRulesTest, LoadsOnFirstTouchAndUnloadsToTheDesignInTheEventsOrder) {
    FrmRules& f = ui::FormInstance<FrmRules>();
    EXPECT_FALSE(f.IsLoaded());
    f.TxtEvent.SetText(u"typed"); // loads first: Form_Load sees the design's text
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_FALSE(f.HasWidgets());
    f.CmbDay.SetListIndex(2);
    f.MnuEnd.SetChecked(false);

    f.cancel = 1;
    f.Unload();
    // The cancelled attempt leaves "Unload" in the journal without an "unloaded" after it.
    EXPECT_TRUE(f.IsLoaded()) << "Cancel keeps the form";
    EXPECT_EQ(f.TxtEvent.Text(), u"typed");

    f.cancel = 0;
    f.Unload();
    EXPECT_FALSE(f.IsLoaded());
    f.Unload(); // not loaded: no event
    EXPECT_EQ(f.TxtEvent.Text(), u"design") << "the next touch loads afresh";
    EXPECT_EQ(f.CmbDay.ListIndex(), -1);
    EXPECT_TRUE(f.MnuEnd.Checked());
    // Initialize appears once although the form loads twice: unloading drops the state but keeps
    // the instance.
    EXPECT_EQ(journal, (std::vector<std::string>{"Initialize", "Load:6", "Unload", "Unload",
                                                 "unloaded", "Load:6"}));
}

// Setting the value loads the form first, and Form_Load unloads it again, so no loaded form is
// left for the value to go to.
TEST_F(FormRulesTest, AFormThatUnloadsItselfWhileLoadingRaisesInvalidCall) {
    FrmRules& f = ui::FormInstance<FrmRules>();
    f.unloadWhileLoading = true;
    EXPECT_EQ(ErrorOf([&] { f.ChkStart.SetValue(0); }), core::kInvalidCall);
    EXPECT_FALSE(f.IsLoaded());
}

TEST_F(FormRulesTest, NothingLoadsBeforeTheToolkitStarts) {
    // Undoes what SetUp installed. Both an explicit Load and the implicit one behind a property
    // read must then fail.
    ui::SetRealisation(nullptr);
    FrmRules& f = ui::FormInstance<FrmRules>();
    EXPECT_EQ(ErrorOf([&] { f.Load(); }), core::kInvalidCall);
    EXPECT_EQ(ErrorOf([&] { (void)f.CmdSet.Caption(); }), core::kInvalidCall);
    EXPECT_FALSE(f.IsLoaded());
}

TEST_F(FormRulesTest, PropertiesLiveInTheStateRecordsWithoutWidgets) {
    FrmRules& f = ui::FormInstance<FrmRules>();
    // The design's values and the kinds' usual colours.
    EXPECT_EQ(f.LblDay(1).Caption(), u"火");
    EXPECT_EQ(f.ChkStart.Value(), ui::vbChecked);
    EXPECT_EQ(f.CmdSet.BackColor(), ui::RGB(1, 2, 3));
    EXPECT_EQ(f.CmdSet.ForeColor(), ui::SystemColor(ui::COLOR_BTNTEXT));
    EXPECT_EQ(f.TxtEvent.BackColor(), ui::SystemColor(ui::COLOR_WINDOW));
    EXPECT_EQ(f.CmbDay.ListCount(), 3);
    // No entry is selected yet, so the text is empty although the list has three entries.
    EXPECT_EQ(f.CmbDay.Text(), u"");
    EXPECT_EQ(f.CmbDay.List(3), u"") << "past the end";

    f.Frame1.SetCaption(u"予定");
    f.LblDay(0).SetVisible(false);
    f.CmdSet.SetForeColor(ui::RGB(4, 5, 6));
    f.CmbDay.SetListIndex(1);
    f.ChkStart.SetValue(ui::vbGrayed);
    f.MnuFile.SetCaption(u"予定(&E)");
    EXPECT_EQ(f.Frame1.Caption(), u"予定");
    EXPECT_FALSE(f.LblDay(0).Visible());
    EXPECT_TRUE(f.LblDay(1).Visible());
    EXPECT_EQ(f.CmdSet.ForeColor(), ui::RGB(4, 5, 6));
    EXPECT_EQ(f.CmbDay.Text(), u"2日");
    EXPECT_EQ(f.ChkStart.Value(), ui::vbGrayed);
    EXPECT_EQ(f.MnuFile.Caption(), u"予定(&E)");

    // A control inside a disabled frame is disabled, whatever its own setting.
    f.Frame1.SetEnabled(false);
    // TxtEvent lies in Frame1, whereas CmdSet sits directly on the form and is not affected.
    EXPECT_FALSE(f.TxtEvent.Enabled());
    EXPECT_TRUE(f.CmdSet.Enabled());
    f.Frame1.SetEnabled(true);
    EXPECT_TRUE(f.TxtEvent.Enabled());
    EXPECT_FALSE(f.HasWidgets());
}

TEST_F(FormRulesTest, InvalidValuesRaiseTheirErrorsAndChangeNothing) {
    FrmRules& f = ui::FormInstance<FrmRules>();
    // Selects an entry first, so that the check at the end can tell an unchanged index 0 from the
    // unselected -1.
    f.CmbDay.SetListIndex(0);
    const struct {
        const char* name;
        std::function<void()> action;
        int error;
    } rows[] = {
        {"list index past the entries", [&] { f.CmbDay.SetListIndex(3); },
         core::kInvalidPropertyValue},
        {"list index below -1", [&] { f.CmbDay.SetListIndex(-2); }, core::kInvalidPropertyValue},
        {"check value 3", [&] { f.ChkStart.SetValue(3); }, core::kInvalidPropertyValue},
        {"check value -1", [&] { f.ChkStart.SetValue(-1); }, core::kInvalidPropertyValue},
        {"negative selection start", [&] { f.TxtEvent.SetSelStart(-1); },
         core::kInvalidPropertyValue},
        {"negative selection length", [&] { f.TxtEvent.SetSelLength(-1); },
         core::kInvalidPropertyValue},
        {"zero scale width", [&] { f.PicDay.SetScaleWidth(0); }, core::kInvalidPropertyValue},
        {"zero scale height", [&] { f.SetScaleHeight(0); }, core::kInvalidPropertyValue},
        {"array index without a member", [&] { (void)f.LblDay(2); }, core::kSubscriptOutOfRange},
        {"negative array index", [&] { (void)f.LblDay(-1); }, core::kSubscriptOutOfRange},
    };
    // Every row runs against the same form, so a value that slipped through would show in the
    // checks after the loop.
    for (const auto& row : rows) {
        EXPECT_EQ(ErrorOf(row.action), row.error) << row.name;
    }
    EXPECT_EQ(f.CmbDay.ListIndex(), 0);
    EXPECT_EQ(f.ChkStart.Value(), ui::vbChecked);
}

// The current character behaves like a stack. The button's handler sees "日", raises a nested key
// press in which the label's handler sees "A", and finds "日" again afterwards.
TEST_F(FormRulesTest, EachKeyPressSeesItsOwnCharacterAndAnArrayMemberItsIndex) {
    FrmRules& f = ui::FormInstance<FrmRules>();
    std::vector<core::Text> seen;
    f.LblDay.KeyPress = [&](int16_t Index, int16_t& KeyAscii) {
        // Puts the index in front as one digit, so member 1 receiving "A" records "1A".
        seen.push_back(core::Text(1, static_cast<char16_t>(u'0' + Index)) +
                       ui::KeyPressCharacter());
        KeyAscii = 0;
    };
    f.CmdSet.KeyPress = [&](int16_t& KeyAscii) {
        seen.push_back(ui::KeyPressCharacter());
        int16_t inner = 65; // a key stroke the handler sends
        f.LblDay(1).RaiseKeyPress(inner, u"A");
        EXPECT_EQ(inner, 0) << "the inner handler cancelled it";
        seen.push_back(ui::KeyPressCharacter());
        // The code is passed by reference, so what the handler leaves in it reaches the caller: 0
        // cancels the key and another value replaces it.
        KeyAscii = 66;
    };
    // The code of "日" in code page 932 is 0x93FA, or 37882, which as a signed 16-bit number is
    // 37882 - 65536 = -27654.
    int16_t key = -27654;
    f.CmdSet.RaiseKeyPress(key, u"日");
    EXPECT_EQ(key, 66) << "the handler's replacement";
    EXPECT_EQ(seen, (std::vector<core::Text>{u"日", u"1A", u"日"}));
    EXPECT_EQ(ui::KeyPressCharacter(), u"") << "outside a KeyPress";
}

} // namespace
