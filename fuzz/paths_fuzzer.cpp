// The mapping between Windows-form and native paths, on any path text and any native bytes:
// - a path with a NUL has no native form;
// - a path on C: (or "\\?\C:", "\\.\C:") stays inside C:'s folder, with no "." or ".." part;
// - mapping a native path to Windows form and back gives it again (idempotence);
// - a native name of any bytes survives Windows form and back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_text.h"
#include "platform/paths.h"

namespace {

const std::string kFolder = "/fuzz-c/drive";

void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: [%s]\n", what, detail.c_str());
    std::abort();
}

bool OnDriveC(const core::Text& p) {
    auto sep = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (p.size() >= 2 && (p[0] == u'C' || p[0] == u'c') && p[1] == u':') {
        return true;
    }
    return p.size() >= 6 && sep(p[0]) && sep(p[1]) && (p[2] == u'?' || p[2] == u'.') && sep(p[3]) &&
           (p[4] == u'C' || p[4] == u'c') && p[5] == u':';
}

bool InsideAndClean(const std::string& native) {
    if (native.compare(0, kFolder.size(), kFolder) != 0 || native.size() == kFolder.size() ||
        native[kFolder.size()] != '/') {
        return false;
    }
    const std::string rest = native.substr(kFolder.size()) + "/";
    return rest.find("/./") == std::string::npos && rest.find("/../") == std::string::npos;
}

// Windows-form texts from the characters paths are made of.
core::Text PathFrom(FuzzedDataProvider& in) {
    static constexpr char16_t kParts[] = u"\\\\/..::?CcZa b\0\xDC83\xD800\xDCE9日";
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, 40);
    core::Text t;
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        const uint8_t pick = in.ConsumeIntegral<uint8_t>();
        t += pick < 240 ? kParts[pick % (std::size(kParts) - 1)] : in.ConsumeIntegral<char16_t>();
    }
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool mapped = (platform::MapDrive(u'C', kFolder), true);
    (void)mapped;
    FuzzedDataProvider in(data, size);
    const core::Text path = PathFrom(in);
    std::string native;
    const bool ok = platform::ToNative(path, native);
    if (ok && path.find(u'\0') != core::Text::npos) {
        Fail("a NUL got through", core::ToUtf8(path));
    }
    if (ok && OnDriveC(path) && !InsideAndClean(native)) {
        Fail("left C:'s folder", native);
    }
    if (ok) {
        std::string again;
        if (!platform::ToNative(platform::FromNative(native), again) || again != native) {
            Fail("not idempotent", native + " -> " + again);
        }
    }
    // Any bytes but NUL and "/" as one name below C:.
    std::string name = in.ConsumeRemainingBytesAsString();
    std::string clean;
    for (const char c : name) {
        if (c != '\0' && c != '/') {
            clean += c;
        }
    }
    std::string bytes;
    if (!platform::ToNativeName(platform::FromNativeName(clean), bytes) || bytes != clean) {
        Fail("name changed", clean);
    }
    if (clean.find('\\') == std::string::npos && !clean.empty() && clean != "." && clean != "..") {
        const std::string whole = kFolder + "/" + clean;
        std::string back;
        if (!platform::ToNative(platform::FromNative(whole), back) || back != whole) {
            Fail("native path changed", whole + " -> " + back);
        }
    }
    return 0;
}
