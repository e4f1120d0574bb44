/*
 * Picks the event folder by testing write access beside the program first, and builds the per-user
 * path only when both tests fail.
 */
#include "store/event_dir.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/user_folders.h"
#include "store/event_store.h"

namespace store {

std::string UserEventFolder() {
    std::string data = platform::XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    // With or without a final slash, /data gives /data/soravintheque/Event/.
    if (data.back() != '/') {
        data += '/';
    }
    return data + "soravintheque/Event/";
}

core::Text ChooseEventDir(const core::Text& programFolder) {
    const core::Text beside = EventDirFor(programFolder);
    if (platform::UserMayWriteFolder(programFolder) || platform::UserMayWriteFolder(beside)) {
        return beside;
    }
    const std::string own = UserEventFolder();
    if (platform::CharacterWindowsFormLacks(own) != '\0') {
        return {};
    }
    // The native path always ends in a slash; it is cut here and the backslash callers rely on is
    // added after conversion.
    core::Text dir = platform::FromNative(own.substr(0, own.size() - 1));
    return dir + u"\\";
}

} // namespace store
