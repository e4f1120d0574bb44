// The start-up shortcut writer on any link name, target and arguments, its entry read back by a
// plain reader of the desktop entry rules: a "[Desktop Entry]" group of Key=Value lines, values
// free of control characters with only the escapes \s \n \t \r \\, and an Exec line of
// arguments, each bare (no reserved character) or in double quotes with only \" \` \$ \\
// escaped, "%%" for a percent sign and no other field code. A written entry must read back
// as the program named by the target (or a symlink with a plain path to it) and the arguments
// as given; a refused one must have had a reason (a control character, a name that is no plain
// file name, a target off any drive).
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/shell_link.h"

namespace {

constexpr char16_t kStartUp[] = u"..\\..\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ";

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: [%s]\n", what, detail.c_str());
    std::abort();
}

// The folder the entries go to, in memory, removed at exit.
const std::string& Home() {
    // Never destroyed, so the removal at exit can still name it.
    static const std::string* home = new std::string([] {
        std::string t = "/dev/shm/sora-desktop-fuzz-XXXXXX";
        if (mkdtemp(t.data()) == nullptr) {
            t = std::filesystem::temp_directory_path() / "sora-desktop-fuzz-XXXXXX";
            if (mkdtemp(t.data()) == nullptr) {
                Fail("no temporary folder", t);
            }
        }
        setenv("XDG_CONFIG_HOME", t.c_str(), 1);
        setenv("XDG_DATA_HOME", (t + "/data").c_str(), 1);
        std::filesystem::create_directories(t + "/c");
        platform::MapDrive(u'C', t + "/c");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Home(), ec);
        });
        return t;
    }());
    return *home;
}

bool Control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// A value with its escapes undone; empty when it breaks the rules.
std::optional<std::string> Unescaped(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (Control(static_cast<unsigned char>(v[i]))) {
            return std::nullopt;
        }
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        if (++i == v.size()) {
            return std::nullopt;
        }
        switch (v[i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The arguments of an Exec value; empty when it breaks the quoting rules.
std::optional<std::vector<std::string>> ExecArguments(const std::string& e) {
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::vector<std::string> args;
    size_t i = 0;
    while (i < e.size()) {
        if (e[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        if (e[i] == '"') {
            ++i;
            for (;;) {
                if (i == e.size()) {
                    return std::nullopt;
                }
                const char c = e[i++];
                if (c == '"') {
                    break;
                }
                if (c == '\\') {
                    if (i == e.size() || std::string("\"`$\\").find(e[i]) == std::string::npos) {
                        return std::nullopt;
                    }
                    arg += e[i++];
                } else if (c == '`' || c == '$') {
                    return std::nullopt;
                } else if (c == '%') {
                    if (i == e.size() || e[i] != '%') {
                        return std::nullopt;
                    }
                    arg += e[i++];
                } else {
                    arg += c;
                }
            }
            if (i < e.size() && e[i] != ' ') {
                return std::nullopt;
            }
        } else {
            while (i < e.size() && e[i] != ' ') {
                const char c = e[i++];
                if (kReserved.find(c) != std::string::npos) {
                    return std::nullopt;
                }
                if (c == '%') {
                    if (i == e.size() || e[i] != '%') {
                        return std::nullopt;
                    }
                    ++i;
                }
                arg += c;
            }
        }
        args.push_back(arg);
    }
    return args;
}

// The entry's keys and values; empty when the entry breaks the rules.
std::optional<std::map<std::string, std::string>> ReadEntry(const std::string& text) {
    std::map<std::string, std::string> keys;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            return std::nullopt; // every line ends with a line feed
        }
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != "[Desktop Entry]") {
                return std::nullopt;
            }
            first = false;
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 ||
            line.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-") < eq) {
            return std::nullopt;
        }
        const auto value = Unescaped(line.substr(eq + 1));
        if (!value || !keys.emplace(line.substr(0, eq), *value).second) {
            return std::nullopt;
        }
    }
    if (first) {
        return std::nullopt;
    }
    return keys;
}

// The arguments as the shortcut's argument text gives them: blanks outside double quotes
// separate them, quotes group and go.
std::vector<std::string> PlainSplit(const std::string& a) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (const char c : a) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            if (!cur.empty()) {
                out.push_back(cur);
            }
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        out.push_back(cur);
    }
    return out;
}

core::Text TextFrom(FuzzedDataProvider& in, size_t most, std::u16string_view letters) {
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, most);
    core::Text t;
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        const uint8_t pick = in.ConsumeIntegral<uint8_t>();
        t += pick < 232 ? letters[pick % letters.size()] : in.ConsumeIntegral<char16_t>();
    }
    return t;
}

bool HasControl(const core::Text& t) {
    for (const char16_t c : t) {
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string autostart = Home() + "/autostart";
    FuzzedDataProvider in(data, size);
    const core::Text name = TextFrom(in, 24, u"Sora vint\\\"$`%a.ｿﾗ日\x01\n");
    const core::Text target =
        core::Text(u"C:\\") + TextFrom(in, 40, u"ab \\\"$`%'.exeEXE日*?;&\xDC83\x1F\t");
    const core::Text args = TextFrom(in, 40, u"-a b\"c\\$`%'~#\xE9\x7F");
    const int32_t r = platform::fCreateShellLink(kStartUp, name, target, args);

    std::string program;
    const bool mapped = platform::ToNative(target, program);
    const bool plainName = !name.empty() && name != u"." && name != u".." &&
                           name.find_first_of(u"/\\:*?", 0) == core::Text::npos;
    if (r == 0) {
        if (!HasControl(name) && !HasControl(target) && !HasControl(args) && plainName && mapped) {
            Fail("a sound shortcut was refused", core::ToUtf8(name + u"|" + target + u"|" + args));
        }
        return 0;
    }
    if (HasControl(name) || HasControl(target) || HasControl(args) || !mapped) {
        Fail("an unsound shortcut was written", core::ToUtf8(name + u"|" + target + u"|" + args));
    }
    const std::string file = autostart + "/" + core::ToUtf8(name) + ".desktop";
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        Fail("no entry where it belongs", file);
    }
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    f.close();
    std::error_code ec;
    std::filesystem::remove_all(autostart, ec);

    const auto keys = ReadEntry(text);
    if (!keys || keys->count("Type") == 0 || keys->at("Type") != "Application") {
        Fail("the entry breaks the rules", text);
    }
    if (keys->count("Name") == 0 || keys->at("Name") != core::ToUtf8(name)) {
        Fail("the name reads back otherwise", text);
    }
    const auto exec = keys->count("Exec") != 0 ? ExecArguments(keys->at("Exec")) : std::nullopt;
    if (!exec || exec->empty()) {
        Fail("the Exec line breaks the rules", text);
    }
    auto exe = [](const core::Text& t) {
        if (t.size() < 4) {
            return false;
        }
        core::Text tail = t.substr(t.size() - 4);
        for (char16_t& c : tail) {
            c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        }
        return tail == u".exe";
    };
    if (exe(target) && access(program.c_str(), F_OK) != 0) {
        program.resize(program.size() - 4);
    }
    std::vector<std::string> want{program};
    for (const std::string& a : PlainSplit(core::ToUtf8(args))) {
        want.push_back(a);
    }
    // A program whose path holds more than letters, digits and "/._-+" is named by a symlink
    // with such a path that leads to it.
    std::vector<std::string> got = *exec;
    if (got[0] != program) {
        const std::string& link = got[0];
        if (link.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   "0123456789/._-+") != std::string::npos ||
            !std::filesystem::is_symlink(link, ec) ||
            std::filesystem::read_symlink(link, ec).string() != program) {
            Fail("the command names neither the program nor a symlink to it", text);
        }
        got[0] = program;
    }
    if (got != want) {
        Fail("the command reads back otherwise", text);
    }
    return 0;
}
