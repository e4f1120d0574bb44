// The user's own folders as the XDG base directories name them: the home folder and the base
// folders under it (data, configuration), natively.
#pragma once

#include <string>

namespace platform {

// $HOME when it is an absolute path, else the home folder of the user's account, else "/".
std::string HomeFolder();

// An XDG base folder: the variable when it holds an absolute path (an empty or relative value
// is ignored, as the base directory rules say), else `fallback` below the home folder.
// XdgBaseFolder("XDG_DATA_HOME", ".local/share") is ~/.local/share by default.
std::string XdgBaseFolder(const char* variable, const char* fallback);

} // namespace platform
