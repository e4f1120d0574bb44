#include "toollib/path_files.h"

namespace toollib {

Text PathFileRoutines::AddDirSep(const Text& CheckStr) {
    return CheckStr;
}

void PathFileRoutines::DirMake(Text&) {}

bool PathFileRoutines::ExistFile(const Text&) {
    return false;
}

void PathFileRoutines::ExistKill(const Text&) {}

Text PathFileRoutines::GetPathName(const Text&) {
    return {};
}

} // namespace toollib
