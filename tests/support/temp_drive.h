// A temporary folder mapped as a drive letter, so a test can run paths such as C:\A\B as
// written; the folder and the mapping go away with the fixture. A test that watches the
// process end runs again in a child process: given the name of an environment variable, the
// child works in the parent's folder (named there), so the parent can see what it left.
#pragma once

#include <string>

#include "core/text.h"

namespace testing_support {

class TempDrive {
public:
    explicit TempDrive(char16_t letter = u'C', const char* sharedVariable = nullptr);
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const std::string& Native() const { return root_; }
    // The native path of a Windows-form path on this drive ("A\\B" or "C:\\A\\B").
    std::string NativeOf(const std::string& relative) const;
    // Writes raw bytes to a file below the drive (folders made as needed).
    void Put(const std::string& relative, const std::string& bytes) const;
    std::string Get(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    char16_t letter_;
    const char* sharedVariable_;
    std::string root_;
    bool owner_ = true;
};

} // namespace testing_support
