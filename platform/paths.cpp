#include "platform/paths.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>
#include <vector>

#include "platform/service.h"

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

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// The native bytes of a Windows-form text with "/" separators; false when it holds a
// surrogate that no native byte stands for.
bool Slashes(core::TextView windows, std::string& out) {
    if (!ToNativeName(windows, out)) {
        return false;
    }
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return true;
}

core::Text Backslashes(const std::string& native) {
    core::Text out = FromNativeName(native);
    for (char16_t& c : out) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    return out;
}

// The current folder in Windows form with a trailing separator, or empty when it is gone.
core::Text CurrentFolder() {
    std::vector<char> buf(PATH_MAX);
    while (getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) {
            return core::Text();
        }
        buf.resize(buf.size() * 2);
    }
    core::Text folder = FromNative(buf.data());
    if (folder.back() != u'\\') {
        folder.push_back(u'\\');
    }
    return folder;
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

core::Text NativeDisplayName(core::TextView windowsPath) {
    std::string native;
    return ToNative(windowsPath, native) ? FromNativeName(native) : core::Text(windowsPath);
}

core::Text FromNativeName(std::string_view bytes) {
    core::Text out;
    out.reserve(bytes.size());
    size_t run = 0; // the start of the well-formed bytes not yet decoded
    size_t i = 0;
    while (i < bytes.size()) {
        const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        const unsigned char c = at(0);
        // The length of a well-formed UTF-8 sequence starting here, and the range its second
        // byte must fall in (which rules out overlong forms, surrogates and code points past
        // U+10FFFF); 0 when this byte starts none.
        size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            len = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        }
        bool ok = len > 0 && i + len <= bytes.size();
        for (size_t k = 1; ok && k < len; ++k) {
            ok = k == 1 ? at(1) >= lo && at(1) <= hi : (at(k) & 0xC0) == 0x80;
        }
        if (ok) {
            i += len;
            continue;
        }
        // A byte that starts no character is kept as the lone surrogate U+DC80..U+DCFF.
        out += core::FromUtf8(bytes.substr(run, i - run));
        out.push_back(static_cast<char16_t>(0xDC00 + c));
        run = ++i;
    }
    out += core::FromUtf8(bytes.substr(run));
    return out;
}

bool ToNativeName(core::TextView text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size());
    size_t run = 0; // the start of the characters not yet written
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i; // a pair, written with its run
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            bytes += core::ToUtf8(text.substr(run, i - run));
            bytes.push_back(static_cast<char>(u - 0xDC00));
            run = i + 1;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return false;
        }
    }
    bytes += core::ToUtf8(text.substr(run));
    return true;
}

char CharacterWindowsFormLacks(std::string_view native) {
    const size_t p = native.find_first_of("\\*?");
    return p == std::string_view::npos ? '\0' : native[p];
}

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
    // "\\?\C:\x" and "\\.\C:\x" name C:\x; any other name starting with two separators
    // (a server's share, a device, "\\?\UNC\...") is on no drive here.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        if (path.size() >= 6 && (path[2] == u'?' || path[2] == u'.') && IsSeparator(path[3]) &&
            DriveIndex(path[4]) >= 0 && path[5] == u':') {
            return ToNative(path.substr(4), native);
        }
        return false;
    }
    if (path.size() >= 2 && path[1] == u':') {
        const std::string folder = DriveFolder(path[0]);
        std::string rest;
        if (folder.empty() || !Slashes(path.substr(2), rest)) {
            return false;
        }
        // "C:name" is taken from the drive's root, as no per-drive current folder is kept.
        if (rest.empty() || rest.front() != '/') {
            rest.insert(rest.begin(), '/');
        }
        native = JoinNative(folder, ResolveDots(rest));
        return true;
    }
    if (IsSeparator(path.front())) {
        std::string rest;
        if (!Slashes(path, rest)) {
            return false;
        }
        native = JoinNative(DriveFolder(u'Z'), ResolveDots(rest));
        return true;
    }
    // A relative path is taken from the current folder, so its ".." stops at that drive's root.
    const core::Text folder = CurrentFolder();
    return !folder.empty() && ToNative(folder + core::Text(path), native);
}

core::Text FromNative(const std::string& native) {
    if (native.empty() || native.front() != '/') {
        return Backslashes(native);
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
    return out + Backslashes(rest.empty() ? std::string("/") : rest);
}

namespace {

// The executable, read once: it does not move while it runs.
class RunningExecutable final : public ProgramFile {
public:
    std::string NativePath() override {
        static const std::string path = [] {
            char buf[PATH_MAX];
            const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
            return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        }();
        return path;
    }
    // Mapped anew each time, as the drives may have changed.
    core::Text WindowsPath() override { return FromNative(NativePath()); }
};

} // namespace

std::unique_ptr<ProgramFile> MakeLinuxProgramFile() {
    return std::make_unique<RunningExecutable>();
}

ProgramFile& CurrentProgramFile() {
    return ServiceSeam<ProgramFile, MakeLinuxProgramFile>::Current();
}

void SetProgramFile(ProgramFile* file) {
    ServiceSeam<ProgramFile, MakeLinuxProgramFile>::Set(file);
}

core::Text ProgramFolder() {
    const core::Text path = CurrentProgramFile().WindowsPath();
    const size_t p = path.rfind(u'\\');
    if (p == core::Text::npos) {
        return core::Text();
    }
    // Like the classic program folder, a drive's root keeps its separator: Z:\ for Z:\prog.
    return path.substr(0, p == 2 && path[1] == u':' ? 3 : p);
}

core::Text ProgramFileName() {
    const core::Text path = CurrentProgramFile().WindowsPath();
    const size_t p = path.rfind(u'\\');
    return p == core::Text::npos ? path : path.substr(p + 1);
}

std::string ProgramNativePath() {
    return CurrentProgramFile().NativePath();
}

} // namespace platform
