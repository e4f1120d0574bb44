#include "platform/shell_link.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/posix_p.h"
#include "platform/user_folders.h"

namespace platform {
namespace {

char16_t Fold(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(const core::Text& a, const core::Text& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsStartMenu(const core::Text& n) {
    return n == u"ｽﾀｰﾄ ﾒﾆｭｰ" || n == u"スタート メニュー" || SameName(n, u"Start Menu");
}
bool IsPrograms(const core::Text& n) {
    return n == u"ﾌﾟﾛｸﾞﾗﾑ" || n == u"プログラム" || SameName(n, u"Programs");
}
bool IsStartUp(const core::Text& n) {
    return n == u"ｽﾀｰﾄｱｯﾌﾟ" || n == u"スタートアップ" || SameName(n, u"Startup");
}

// The folder's parts after walking it from the Programs folder; false when it climbs out of
// the user's profile.
bool Walk(const core::Text& folder, std::vector<core::Text>& parts) {
    parts = {u"ｽﾀｰﾄ ﾒﾆｭｰ", u"ﾌﾟﾛｸﾞﾗﾑ"};
    size_t start = 0;
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != u'\\' && folder[i] != u'/') {
            continue;
        }
        const core::Text part = folder.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == u".") {
            continue;
        }
        if (part == u"..") {
            if (parts.empty()) {
                return false;
            }
            parts.pop_back();
            continue;
        }
        if (part.find(u'\0') != core::Text::npos || part.find(u':') != core::Text::npos) {
            return false;
        }
        parts.push_back(part);
    }
    return true;
}

bool PlainName(const core::Text& name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"/\\:", 0) == core::Text::npos &&
           name.find(u'\0') == core::Text::npos;
}

bool MakeFolders(const std::string& folder) {
    for (size_t p = 1; p <= folder.size(); ++p) {
        if (p == folder.size() || folder[p] == '/') {
            const std::string level = folder.substr(0, p);
            if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A value of type string in a desktop entry: backslash, newline, tab and CR escaped.
std::string EscapeString(const std::string& s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One argument of an Exec line: in double quotes, with ", `, $ and \ escaped by a backslash
// and % doubled so that it is not a field code.
std::string QuoteArgument(const std::string& arg) {
    std::string out = "\"";
    for (const char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += '\\';
        }
        if (c == '%') {
            out += '%';
        }
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> SplitArguments(const std::string& args) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (const char c : args) {
        if (c == '"') {
            quoted = !quoted;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (!cur.empty()) {
                out.push_back(cur);
                cur.clear();
            }
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        out.push_back(cur);
    }
    return out;
}

// A control character has no place in a desktop entry's value (readers reject the entry).
bool HasControl(const core::Text& t) {
    return std::any_of(t.begin(), t.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

// A path every launcher of desktop entries takes in an Exec line as it stands. GLib refuses an
// escaped %, systemd's autostart generator makes no unit for it, and launchers disagree on
// quotes, $, ` and the rest, so a program whose path holds anything else is started through a
// symlink with such a path (the program finds its folder from its resolved file).
bool PlainPath(const std::string& path) {
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                           c == '+';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// The symlink that stands for the program of the entry at `entryPath`: one per entry, named by
// the link's plain letters and a hash of the entry's path.
std::string StandInPath(const std::string& entryPath, const core::Text& linkName) {
    std::string name;
    for (const char c : core::ToUtf8(linkName)) {
        name += PlainPath(std::string(1, c)) && c != '/' ? c : '_';
    }
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : entryPath) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    name += '-';
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += digits[(hash >> shift) & 0xF];
    }
    return XdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/shell-links/" + name;
}

// Removes the stand-in if it is a symlink (nothing else of that name is ours).
bool RemoveStandIn(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    return S_ISLNK(st.st_mode) && unlink(path.c_str()) == 0;
}

// Points the stand-in at the program, replacing any earlier one in one step.
bool MakeStandIn(const std::string& path, const std::string& program) {
    if (!MakeFolders(posix::Parent(path))) {
        return false;
    }
    const std::string temp = path + ".new";
    unlink(temp.c_str());
    if (symlink(program.c_str(), temp.c_str()) != 0) {
        return false;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool EndsWithExe(const core::Text& t) {
    return t.size() >= 4 && SameName(t.substr(t.size() - 4), u".EXE");
}

} // namespace

std::string ShellLinkFolder(const core::Text& Folder) {
    std::vector<core::Text> parts;
    if (!Walk(Folder, parts) || parts.size() < 2 || !IsStartMenu(parts[0]) ||
        !IsPrograms(parts[1])) {
        return {};
    }
    if (parts.size() == 3 && IsStartUp(parts[2])) {
        return XdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/autostart";
    }
    std::string folder = XdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/applications";
    for (size_t i = 2; i < parts.size(); ++i) {
        folder += "/" + core::ToUtf8(parts[i]);
    }
    return folder;
}

std::string DesktopExecLine(const std::string& program) {
    return EscapeString(QuoteArgument(program));
}

int32_t fCreateShellLink(const core::Text& Folder, const core::Text& LinkName,
                         const core::Text& Target, const core::Text& Arguments) {
    const std::string folder = ShellLinkFolder(Folder);
    if (folder.empty() || !PlainName(LinkName) || HasControl(LinkName) || HasControl(Target) ||
        HasControl(Arguments)) {
        return 0;
    }
    std::string program;
    if (!ToNative(Target, program) || program.empty()) {
        return 0;
    }
    struct stat st {};
    if (EndsWithExe(Target) && stat(program.c_str(), &st) != 0) {
        program.resize(program.size() - 4);
    }
    const std::string entryPath = folder + "/" + core::ToUtf8(LinkName) + ".desktop";
    const std::string standIn = StandInPath(entryPath, LinkName);
    std::string started = program;
    if (PlainPath(program)) {
        RemoveStandIn(standIn); // left from a program that lay elsewhere
    } else {
        if (program[0] != '/' || !MakeStandIn(standIn, program)) {
            return 0;
        }
        started = standIn;
    }
    std::string exec = QuoteArgument(started);
    for (const std::string& a : SplitArguments(core::ToUtf8(Arguments))) {
        exec += " " + QuoteArgument(a);
    }
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" +
                              EscapeString(core::ToUtf8(LinkName)) +
                              "\n"
                              "Exec=" +
                              EscapeString(exec) + "\n";
    if (!MakeFolders(folder)) {
        return 0;
    }
    try {
        WriteFileAtomically(FromNative(entryPath), entry);
    } catch (...) {
        return 0;
    }
    return 1;
}

int32_t fRemoveShellLink(const core::Text& Folder, const core::Text& LinkName) {
    const std::string folder = ShellLinkFolder(Folder);
    if (folder.empty() || !PlainName(LinkName)) {
        return 0;
    }
    const std::string path = folder + "/" + core::ToUtf8(LinkName) + ".desktop";
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        return 0;
    }
    return RemoveStandIn(StandInPath(path, LinkName)) ? 1 : 0;
}

} // namespace platform
