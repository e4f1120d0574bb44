// The setup kit's start-menu shortcuts. A folder is given relative to the user's Programs menu
// folder; the Start-up folder of the Start menu ("..\..\ｽﾀｰﾄ ﾒﾆｭｰ\ﾌﾟﾛｸﾞﾗﾑ\ｽﾀｰﾄｱｯﾌﾟ", or its
// English names) is the XDG autostart folder ($XDG_CONFIG_HOME/autostart, by default
// ~/.config/autostart) and any other folder lies under the user's applications menu folder
// ($XDG_DATA_HOME/applications). A link named L is the desktop entry L.desktop there.
#pragma once

#include <cstdint>
#include <string>

#include "core/text.h"

namespace platform {

// Leaves in the folder a link named LinkName that starts Target with Arguments. A Target
// ending in ".Exe" whose file does not exist natively is the same name without the
// extension. A target whose path holds more than ASCII letters, digits and "/._-+" is started
// through a symlink to it under $XDG_DATA_HOME/shell-links, since launchers disagree on how such
// an Exec line is read. Returns 1 on success, 0 when the folder leaves the menu folders, the
// name is not a plain file name or the target has no native form. Raises nothing.
int32_t fCreateShellLink(const core::Text& Folder, const core::Text& LinkName,
                         const core::Text& Target, const core::Text& Arguments);

// Leaves no link of that name in the folder, nor its symlink; 1 when none is left, 0 otherwise.
int32_t fRemoveShellLink(const core::Text& Folder, const core::Text& LinkName);

// The native folder a menu folder resolves to, or empty when it leaves the menu folders.
std::string ShellLinkFolder(const core::Text& Folder);

// The Exec value of a desktop entry that starts `program` with no arguments, quoted and
// escaped by the Desktop Entry rules.
std::string DesktopExecLine(const std::string& program);

} // namespace platform
