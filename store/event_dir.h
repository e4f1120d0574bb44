// Where the events are kept. A program folder the user may write keeps its Event folder beside
// the program, as it always has. A program installed where the user may not write (installed
// for the whole machine by the package system) would fail every save there, so each user's
// events go to a folder of the user's own instead, with the same files in it.
#pragma once

#include <string>

#include "core/text.h"

namespace store {

// The user's own event folder, natively: $XDG_DATA_HOME/soravintheque/Event/, by default
// ~/.local/share/soravintheque/Event/.
std::string UserEventFolder();

// `EventDir` for a program in `programFolder` (Windows form), ending in a backslash:
// - the program folder + "Event\" when the user may write the program folder;
// - the same when the user may not, but an Event folder the user may write already lies
//   beside the program (one made for the user or for a group by whoever owns the folder):
//   saves succeed there and the events already in it stay in view;
// - otherwise UserEventFolder() in Windows form: Z:\home\u\.local\share\soravintheque\Event\.
// Empty when that folder's native name holds a character Windows-form paths cannot name.
// Nothing is created here: Main makes the folder, every missing level of it.
core::Text ChooseEventDir(const core::Text& programFolder);

} // namespace store
