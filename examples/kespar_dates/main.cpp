// Byte lengths in code page 932, date texts in another form, and date checks against today,
// for the texts given on the command line (UTF-8) or a few of its own.
#include <cstdio>
#include <vector>

#include "core/errors.h"
#include "core/text.h"
#include "toollib/kespar_cmd.h"

int main(int argc, char** argv) {
    std::vector<core::Text> texts;
    for (int i = 1; i < argc; ++i) {
        texts.push_back(core::FromUtf8(argv[i]));
    }
    if (texts.empty()) {
        texts = {u"2000/01/23", u"1999-12-31", u"ｶﾅ漢字", u"2000/02/30"};
    }
    toollib::KesparCmd k;
    for (const core::Text& text : texts) {
        const std::string shown = core::ToUtf8(text);
        std::printf("ByteLen(%s) = %d\n", shown.c_str(), k.ByteLen(text));
        try {
            std::printf("ChangeDate(6, %s, .) = %s\n", shown.c_str(),
                        core::ToUtf8(k.ChangeDate(6, text, u".")).c_str());
            std::printf("CheckDate(%s) = %d\n", shown.c_str(), k.CheckDate(text));
        } catch (const core::RuntimeError& e) {
            // A text that is no date raises the classic runtime error.
            std::printf("%s: error %d\n", shown.c_str(), e.Number());
        }
    }
    return 0;
}
