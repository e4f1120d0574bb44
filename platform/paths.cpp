#include "platform/paths.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::array<std::string, 26>& Drives() {
    static std::array<std::string, 26> drives = [] {
        std::array<std::string, 26> d;
        d['Z' - 'A'].assign(1, '/');
        return d;
    }();
    return drives;
}

int DriveIndex(char16_t letter) {
    if (letter >= u'a' && letter <= u'z') {
        return letter - u'a';
    }
    if (letter >= u'A' && letter <= u'Z') {
        return letter - u'A';
    }
    return -1;
}

core::Text& ProgramPathOverride() {
    static core::Text path;
    return path;
}

core::Text RealProgramPath() {
    static const core::Text path = [] {
        char buf[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        return n > 0 ? FromNative(std::string(buf, static_cast<size_t>(n))) : core::Text();
    }();
    return path;
}

core::Text ProgramPath() {
    const core::Text& over = ProgramPathOverride();
    return over.empty() ? RealProgramPath() : over;
}

std::string JoinNative(const std::string& folder, std::string rest) {
    if (folder.empty()) {
        return rest;
    }
    std::string out = folder;
    if (out.back() == '/') {
        out.pop_back();
    }
    if (rest.empty() || rest.front() != '/') {
        rest.insert(rest.begin(), '/');
    }
    return out + rest;
}

std::string Slashes(core::TextView windows) {
    std::string s = core::ToUtf8(windows);
    for (char& c : s) {
        if (c == '\\') {
            c = '/';
        }
    }
    return s;
}

// Resolves "." and ".." components of a path inside a drive the way Windows does, lexically,
// so that ".." at a drive's root stays there instead of climbing out of the mapped folder.
std::string ResolveDots(const std::string& rest) {
    if (rest.find("/.") == std::string::npos && rest.rfind(".", 0) != 0) {
        return rest;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= rest.size()) {
        const size_t j = std::min(rest.find('/', i), rest.size());
        const std::string part = rest.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (part != "." && !part.empty()) {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        out += '/';
        out += part;
    }
    const std::string last = rest.substr(rest.rfind('/') + 1);
    const bool trailing = last.empty() || last == "." || last == "..";
    if (out.empty() || trailing) {
        out += '/';
    }
    return out;
}

} // namespace

void MapDrive(char16_t letter, const std::string& nativeFolder) {
    const int i = DriveIndex(letter);
    if (i >= 0) {
        Drives()[static_cast<size_t>(i)] = nativeFolder;
    }
}

std::string DriveFolder(char16_t letter) {
    const int i = DriveIndex(letter);
    return i < 0 ? std::string() : Drives()[static_cast<size_t>(i)];
}

bool ToNative(core::TextView path, std::string& native) {
    // A NUL would end the native name early and name another file.
    if (path.empty() || path.find(u'\0') != core::TextView::npos) {
        return false;
    }
    if (path.size() >= 2 && path[1] == u':') {
        const std::string folder = DriveFolder(path[0]);
        if (folder.empty()) {
            return false;
        }
        // "C:name" is taken from the drive's root, as no per-drive current folder is kept.
        std::string rest = Slashes(path.substr(2));
        if (rest.empty() || rest.front() != '/') {
            rest.insert(rest.begin(), '/');
        }
        native = JoinNative(folder, ResolveDots(rest));
        return true;
    }
    if (path.front() == u'\\' || path.front() == u'/') {
        native = JoinNative(DriveFolder(u'Z'), ResolveDots(Slashes(path)));
        return true;
    }
    native = Slashes(path);
    return true;
}

core::Text FromNative(const std::string& native) {
    if (native.empty() || native.front() != '/') {
        core::Text rel = core::FromUtf8(native);
        for (char16_t& c : rel) {
            if (c == u'/') {
                c = u'\\';
            }
        }
        return rel;
    }
    int best = DriveIndex(u'Z');
    size_t bestLen = 0;
    std::string rest = native;
    for (int i = 0; i < 26; ++i) {
        std::string f = Drives()[static_cast<size_t>(i)];
        if (f.empty() || f == "/") {
            continue;
        }
        while (f.size() > 1 && f.back() == '/') {
            f.pop_back();
        }
        if (native.compare(0, f.size(), f) == 0 &&
            (native.size() == f.size() || native[f.size()] == '/') && f.size() > bestLen) {
            best = i;
            bestLen = f.size();
            rest = native.substr(f.size());
        }
    }
    core::Text out;
    out.push_back(static_cast<char16_t>(u'A' + best));
    out.push_back(u':');
    core::Text tail = core::FromUtf8(rest.empty() ? std::string("/") : rest);
    for (char16_t& c : tail) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    return out + tail;
}

core::Text ProgramFolder() {
    const core::Text path = ProgramPath();
    const size_t p = path.rfind(u'\\');
    if (p == core::Text::npos) {
        return core::Text();
    }
    // Like the classic program folder, a drive's root keeps its separator: Z:\ for Z:\prog.
    return path.substr(0, p == 2 && path[1] == u':' ? 3 : p);
}

core::Text ProgramFileName() {
    const core::Text path = ProgramPath();
    const size_t p = path.rfind(u'\\');
    return p == core::Text::npos ? path : path.substr(p + 1);
}

void OverrideProgramPath(const core::Text& windowsFilePath) {
    ProgramPathOverride() = windowsFilePath;
}

} // namespace platform
