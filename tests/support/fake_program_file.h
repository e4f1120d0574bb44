// The program's file as if it lay elsewhere, installed while the double lives. A Windows-form
// path, when set, is what ProgramFolder and ProgramFileName read; a native path, when set, is
// ProgramNativePath and, without a Windows-form path, the Windows form too. An empty path
// leaves that part to the running executable.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/paths.h"

namespace testing_support {

class FakeProgramFile final : public platform::ProgramFile {
public:
    explicit FakeProgramFile(core::Text windowsPath = {}) : windowsPath_(std::move(windowsPath)) {
        platform::SetProgramFile(this);
    }
    ~FakeProgramFile() override { platform::SetProgramFile(nullptr); }

    std::string NativePath() override {
        return nativePath_.empty() ? real_->NativePath() : nativePath_;
    }
    core::Text WindowsPath() override {
        return windowsPath_.empty() ? platform::FromNative(NativePath()) : windowsPath_;
    }

    void SetWindowsPath(core::Text path) { windowsPath_ = std::move(path); }
    void SetNativePath(std::string path) { nativePath_ = std::move(path); }

private:
    std::unique_ptr<platform::ProgramFile> real_ = platform::MakeLinuxProgramFile();
    core::Text windowsPath_;
    std::string nativePath_;
};

} // namespace testing_support
