// The about window: the product name drawn engraved, the version, a short release history and
// the maker's contact addresses in read-only boxes. Shown modal from the event window.
#pragma once

#include <cstdint>

#include "app/version.h"
#include "core/text.h"
#include "ui/form.h"

namespace forms {

// Declaration order is construction order here, and it matters. Frame must precede the controls
// placed in it, and each control array must precede its elements, because their constructors
// receive those objects. New controls belong after whatever they refer to.
class FrmAbout : public ui::Form {
public:
    FrmAbout();

    ui::Frame Frame{this, {.Left = 120, .Top = 120, .Width = 5415, .Height = 2415}};
    ui::Image Image1{
        Frame, {.Left = 120, .Top = 240, .Width = 480, .Height = 480, .Picture = IconPicture()}};
    ui::PictureBox PicAbout{Frame,
                            {.Left = 720,
                             .Top = 240,
                             .Width = 3135,
                             .Height = 495,
                             .Font = ui::Font{.Size = 21.75f, .Bold = true, .Italic = true},
                             .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                             .BorderStyle = ui::vbBSNone}};
    ui::Label LblVersion{Frame,
                         {.Caption = MdlMain::kVersion,
                          .Left = 3840,
                          .Top = 460,
                          .Width = 1455,
                          .Height = 255,
                          .Font = ui::Font{.Size = 11.25f, .Bold = true},
                          .Alignment = ui::vbCenter}};
    // The array is handed to Label0 together with index 0; the array itself takes only the form.
    ui::ControlArray<ui::Label> Label{this};
    ui::Label Label0{Label,
                     0,
                     Frame,
                     {.Caption = u"不具合の報告、御意見、御感想等は、メールにてお願い致します。",
                      .Left = 120,
                      .Top = 840,
                      .Width = 5175,
                      .Height = 255,
                      .Font = ui::Font{.Size = 9.0f, .Underline = true},
                      .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                      .Alignment = ui::vbCenter}};
    ui::ControlArray<ui::TextBox> Text{this};
    // The text holds line breaks, so the box is MultiLine; further release notes go into this
    // string, each line ended by \r\n.
    ui::TextBox Text0{Text,
                      0,
                      Frame,
                      {.Text = u"2000.01.23 Version 1.00\r\n･初版。\r\n",
                       .Left = 240,
                       .Top = 1200,
                       .Width = 4935,
                       .Height = 975,
                       .Locked = true,
                       .MultiLine = true}};
    // Placed on the form and not in Frame: the frame ends at 120 + 2415 = 2535, so a top of 2640
    // puts this row just below it.
    ui::TextBox Text1{Text, 1, this, AddressRow(2640, u"URL ", HomePage())};
    ui::TextBox Text2{Text, 2, this, AddressRow(3000, u"Mail ", MailAddress())};
    // The right edge, 4320 + 1215 = 5535, lines up with that of Frame, 120 + 5415.
    ui::CommandButton CmdClose{
        this, {.Caption = u"閉じる", .Left = 4320, .Top = 2640, .Width = 1215, .Height = 495}};

protected:
    void Form_Load() override;

private:
    // The two address boxes: borderless read-only text on the window's background, looking
    // like underlined links.
    static ui::Design AddressRow(float top, const core::Text& word, const core::Text& address);
    // These helpers are static because the member initializers above call them while the form is
    // still under construction; they must not depend on its state.
    static core::Text HomePage();
    static core::Text MailAddress();
    static core::Text IconPicture();
    void CmdClose_Click();
};

// Callers reach the form through this reference; the event window calls Show on it with itself as
// owner.
FrmAbout& TheFrmAbout();

} // namespace forms
