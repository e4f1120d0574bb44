/*
 * Sets up the about window, fills it on loading and closes it from its button. The controls are
 * members built from the designs in the header, which call the static helpers here for addresses
 * and icon. The constructor body runs after them, so it can attach the click handler and name the
 * close button.
 */
#include "forms/frm_about.h"

#include "app/mdl_main.h"
#include "app/version.h"
#include "toollib/kespar_cmd.h"

namespace forms {

FrmAbout::FrmAbout()
    : ui::Form({.Caption = u"Soravinthequeについて",
                .Left = 3135,
                .Top = 4905,
                .Width = 5655,
                .Height = 3255,
                .BorderStyle = ui::vbFixedSingle,
                .ControlBox = false,
                .MaxButton = false,
                .MinButton = false,
                .StartUpPosition = ui::vbStartUpOwner,
                .Icon = MdlMain::kWindowIconPath}) {
    CmdClose.Click = Handler(&FrmAbout::CmdClose_Click);
    // No close box; a close the window manager offers anyway is this button.
    SetCloseButton(CmdClose);
}

core::Text FrmAbout::HomePage() {
    return core::FromUtf8(SORA_HOME_PAGE);
}

core::Text FrmAbout::MailAddress() {
    return core::FromUtf8(SORA_MAIL);
}

core::Text FrmAbout::IconPicture() {
    return MdlMain::kIconPath;
}

// The word is part of the box's own text, so selecting everything in the box includes it. Locked
// stops edits to the address.
ui::Design FrmAbout::AddressRow(float top, const core::Text& word, const core::Text& address) {
    return ui::Design{.Text = word + address,
                      .Left = 120,
                      .Top = top,
                      .Width = 3375,
                      .Height = 270,
                      .Font = ui::Font{.Size = 9.75f, .Underline = true},
                      .ForeColor = ui::SystemColor(ui::COLOR_HIGHLIGHT),
                      .BackColor = ui::SystemColor(ui::COLOR_BTNFACE),
                      .BorderStyle = ui::vbBSNone,
                      .Locked = true};
}

void FrmAbout::Form_Load() {
    LblVersion.SetCaption(MdlMain::kVersion);
    // The product name is no caption: it is drawn into PicAbout at each load.
    toollib::Shared().PrintMsg3D(PicAbout, 2, u"Soravintheque");
}

void FrmAbout::CmdClose_Click() {
    Unload();
}

FrmAbout& TheFrmAbout() {
    return ui::FormInstance<FrmAbout>();
}

} // namespace forms
