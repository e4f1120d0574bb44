// The runtime errors that routines raise, under their classic numbers. Nothing in the program's
// own code traps them; the ui layer's error trap reports them and ends the process.
#pragma once

#include <stdexcept>

#include "core/text.h"

namespace core {

enum ErrorNumber : int {
    kInvalidCall = 5,
    kOverflow = 6,
    kOutOfMemory = 7,
    kSubscriptOutOfRange = 9,
    kDivisionByZero = 11,
    kTypeMismatch = 13,
    kInternalError = 51,
    kBadFileName = 52,
    kFileNotFound = 53,
    kDeviceIo = 57,
    kDiskFull = 61,
    kPermissionDenied = 70,
    kPathFileAccess = 75,
    kPathNotFound = 76,
    kInvalidPropertyValue = 380,
};

// The user-facing description of an error number (Japanese, as the runtime shows it).
Text ErrorDescription(int number);

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, const Text& detail);
    int Number() const { return number_; }
    Text Description() const { return ErrorDescription(number_); }
    // What was being done when it failed (a path, say); may be empty.
    const Text& Detail() const { return detail_; }

private:
    int number_;
    Text detail_;
};

} // namespace core
