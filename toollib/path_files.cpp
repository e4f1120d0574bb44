#include "toollib/path_files.h"

#include <exception>
#include <vector>

#include "platform/event_pump.h"
#include "platform/files.h"
#include "toollib/kespar_cmd.h"

namespace toollib {
namespace {

constexpr size_t kMaxPathSteps = 260;

} // namespace

Text PathFileRoutines::AddDirSep(const Text& CheckStr) {
    if (!CheckStr.empty() && CheckStr.back() == u'\\') {
        return CheckStr;
    }
    return CheckStr + u"\\";
}

void PathFileRoutines::DirMake(Text& MakeDir) {
    MakeDir = AddDirSep(MakeDir);
    const Text path = MakeDir;
    const size_t n = path.size();
    if (n <= 3) {
        return;
    }
    // Each pass creates the next level from the top. Every level before the one a pass made is
    // handled, so the next pass goes on from there instead of scanning from the start again;
    // the levels and their order are the same. There is no limit on the number of levels.
    size_t i = 0;
    for (;;) {
        platform::PumpEvents();
        bool made = false;
        for (; i < n; ++i) {
            const char16_t c = path[i];
            if (c == u':') {
                ++i; // a drive part's separator is never a level
                continue;
            }
            if (c != u'\\') {
                continue;
            }
            try {
                platform::CreateFolder(core::TextView(path).substr(0, i));
            } catch (const std::exception&) {
                // A level that cannot be made is passed over like one that exists.
            }
            made = true;
            ++i;
            break;
        }
        // Done after the level at the last position, or when the scan found no further level
        // (a last separator right after a colon, as in AB:\, is never reached).
        if (!made || i >= n) {
            return;
        }
    }
}

bool PathFileRoutines::ExistFile(const Text& PathName) {
    try {
        return platform::CanOpenForReading(PathName);
    } catch (const std::exception&) {
        return false;
    }
}

void PathFileRoutines::ExistKill(const Text& FileName) {
    if (FileName.empty()) {
        return;
    }
    KesparCmd& k = SelfOf(this);
    const Text folder = k.GetPathName(FileName);
    const Text pattern = FileName.substr(folder.size());
    // Listed first, deleted after: a deletion's error leaves the matches not yet handled.
    const std::vector<Text> names = platform::ListPlainFiles(folder, pattern);
    for (const Text& name : names) {
        const Text path = folder + name;
        if (k.ExistFile(path)) {
            platform::DeleteFile(path);
        }
    }
}

Text PathFileRoutines::GetPathName(const Text& FileName) {
    // The scan widens a window at the end one character per step (s = L - k) and stops at the
    // first backslash at or after s: the last backslash, except that a text ending in two
    // backslashes stops at the first of them; nothing when the last backslash stands more than
    // 260 characters before the end or the window reaches the first character.
    const size_t L = FileName.size();
    if (L < 2) {
        return Text();
    }
    if (FileName[L - 2] == u'\\') {
        return FileName.substr(0, L - 1);
    }
    if (FileName[L - 1] == u'\\') {
        return FileName;
    }
    const size_t p = FileName.rfind(u'\\');
    if (p == Text::npos) {
        return Text();
    }
    const size_t q = p + 1; // 1-based position of the last backslash, at most L - 2 here
    if (L - q > kMaxPathSteps) {
        return Text();
    }
    return FileName.substr(0, q);
}

} // namespace toollib
