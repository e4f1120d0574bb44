#include "toollib/file_names.h"

#include "toollib/kespar_cmd.h"
#include "ui/services.h"

namespace toollib {
namespace {

// The letters code page 932 holds in both cases: Latin (half- and full-width), Greek,
// Cyrillic and the small Roman numerals i to x.
char16_t Upper(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'ａ' && c <= u'ｚ') ||
        (c >= u'\u03B1' && c <= u'\u03C9' && c != u'\u03C2') ||
        (c >= u'\u0430' && c <= u'\u044F')) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == u'\u0451') {
        return u'\u0401';
    }
    if (c >= u'\u2170' && c <= u'\u2179') {
        return static_cast<char16_t>(c - 0x10);
    }
    return c;
}

} // namespace

void FileNameRoutines::FileFound(const Text& FileName) {
    if (SelfOf(this).ExistFile(FileName)) {
        return;
    }
    Text upper = FileName;
    for (char16_t& c : upper) {
        c = Upper(c);
    }
    ui::MsgBox(u"[ " + upper + u" ] が見つかりません。", ui::vbOKOnly + ui::vbCritical, u"警告");
}

Text FileNameRoutines::GetFileName(const Text& StrPath) {
    Text rest = StrPath;
    const size_t backslash = rest.rfind(u'\\');
    if (backslash != Text::npos) {
        rest.erase(0, backslash + 1);
    }
    const size_t colon = rest.rfind(u':');
    if (colon != Text::npos) {
        rest.erase(0, colon + 1);
    }
    return rest;
}

Text FileNameRoutines::GetFileExt(const Text& FileName) {
    if (FileName.empty()) {
        return Text();
    }
    const Text name = GetFileName(FileName);
    const size_t dot = name.rfind(u'.');
    return dot == Text::npos ? Text() : name.substr(dot + 1);
}

Text FileNameRoutines::FormatPathName(int16_t MaxLength, const Text& PathName) {
    KesparCmd& k = SelfOf(this);
    if (k.ByteLen(PathName) <= MaxLength) {
        return PathName;
    }
    const auto n = static_cast<int16_t>(MaxLength / 2 - 2);
    return k.ByteLeft(PathName, n) + u"..." + k.ByteRight(PathName, n);
}

} // namespace toollib
