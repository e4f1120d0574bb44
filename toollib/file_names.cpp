/*
 * Splits paths into name and extension, shortens them for display and warns about missing files.
 * Existence checks and byte-wise cutting are done by other routines of the same KesparCmd object,
 * reached through SelfOf.
 */
#include "toollib/file_names.h"

#include "core/cp932.h"
#include "toollib/kespar_cmd.h"
#include "ui/services.h"

namespace toollib {
void FileNameRoutines::FileFound(const Text& FileName) {
    if (SelfOf(this).ExistFile(FileName)) {
        return;
    }
    Text upper = FileName;
    for (char16_t& c : upper) {
        c = core::cp932::FoldCase(c);
    }
    ui::MsgBox(u"[ " + upper + u" ] が見つかりません。", ui::vbOKOnly + ui::vbCritical, u"警告");
}

Text FileNameRoutines::GetFileName(const Text& StrPath) {
    Text rest = StrPath;
    const size_t backslash = rest.rfind(u'\\');
    if (backslash != Text::npos) {
        rest.erase(0, backslash + 1);
    }
    // A drive-relative path such as "C:a.txt" has no backslash, so the colon must be looked for as
    // well.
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
    // Dropping the folders first keeps a dot in a folder name from counting: "a.b\c" has no
    // extension.
    const Text name = GetFileName(FileName);
    const size_t dot = name.rfind(u'.');
    return dot == Text::npos ? Text() : name.substr(dot + 1);
}

Text FileNameRoutines::FormatPathName(int16_t MaxLength, const Text& PathName) {
    KesparCmd& k = SelfOf(this);
    if (k.ByteLen(PathName) <= MaxLength) {
        return PathName;
    }
    // For a MaxLength of 20 each end gets 8 bytes, which with the three dots makes 19.
    const auto n = static_cast<int16_t>(MaxLength / 2 - 2);
    return k.ByteLeft(PathName, n) + u"..." + k.ByteRight(PathName, n);
}

} // namespace toollib
