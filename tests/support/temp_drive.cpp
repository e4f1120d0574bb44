/*
 * Maps a drive letter to a folder on disk and reads and writes files below it. The constructor
 * either adopts the folder named by the shared variable or makes a new one and publishes its path
 * there, so a child process that inherits the environment joins the same folder. Put, Get and
 * Exists go through NativeOf, and only the owner deletes the folder.
 */
#include "tests/support/temp_drive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/paths.h"

namespace testing_support {

TempDrive::TempDrive(char16_t letter, const char* sharedVariable)
    : letter_(letter), sharedVariable_(sharedVariable) {
    const char* shared = sharedVariable_ != nullptr ? std::getenv(sharedVariable_) : nullptr;
    if (shared != nullptr) {
        root_ = shared;
        owner_ = false;
    } else {
        // mkdtemp replaces the X's in place, so templ holds the real path only after the call.
        std::string templ = (std::filesystem::temp_directory_path() / "sora-drive-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root_ = templ;
        if (sharedVariable_ != nullptr) {
            setenv(sharedVariable_, root_.c_str(), 1);
        }
    }
    platform::MapDrive(letter_, root_);
}

TempDrive::~TempDrive() {
    platform::MapDrive(letter_, "");
    if (!owner_) {
        return;
    }
    // Without this, a later TempDrive given the same variable would adopt the deleted folder.
    if (sharedVariable_ != nullptr) {
        unsetenv(sharedVariable_);
    }
    // Errors land in ec and are ignored, because an exception leaving a destructor would terminate
    // the test process.
    std::error_code ec;
    // Give back write permission first, so read-only fixtures can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
}

std::string TempDrive::NativeOf(const std::string& relative) const {
    // "C:\\A\\B" loses "C:", turns into "/A/B", then "A/B", and ends as root_ + "/A/B".
    std::string r = relative;
    if (r.size() >= 2 && r[1] == ':') {
        r = r.substr(2);
    }
    for (char& c : r) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (!r.empty() && r.front() == '/') {
        r.erase(r.begin());
    }
    return r.empty() ? root_ : root_ + "/" + r;
}

void TempDrive::Put(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path p = NativeOf(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string TempDrive::Get(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(NativeOf(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDrive::Exists(const std::string& relative) const {
    return std::filesystem::exists(NativeOf(relative));
}

} // namespace testing_support
