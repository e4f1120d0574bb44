// A temporary Event folder for the reader fuzzers: made once per process, named as the program
// names it (Windows form, trailing backslash) through store::SetEventDir, removed at exit.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "store/event_store.h"

namespace fuzzing {

class StoreFolder {
public:
    StoreFolder() {
        char name[] = "/tmp/sora-fuzz-store.XXXXXX";
        if (mkdtemp(name) == nullptr) {
            std::abort();
        }
        native_ = name;
        store::SetEventDir(platform::FromNative(native_) + u"\\");
    }
    ~StoreFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(native_, ignored);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    // Replaces a file of the folder with exactly these bytes.
    void Put(const std::string& name, std::string_view bytes) const {
        std::ofstream out(native_ + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::abort();
        }
    }

    const std::string& Native() const { return native_; }
    std::string Path(const std::string& name) const { return native_ + "/" + name; }

private:
    std::string native_;
};

} // namespace fuzzing
