/*
 * Looks up the home folder and the XDG base folders in the environment anew at each call, taking
 * only values that start with a slash.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return "/";
}

std::string XdgBaseFolder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v != nullptr && v[0] == '/') {
        return v;
    }
    std::string home = HomeFolder();
    // With HOME set to /, this gives /.local/share, not //.local/share.
    if (home.back() != '/') {
        home += '/';
    }
    return home + fallback;
}

} // namespace platform
