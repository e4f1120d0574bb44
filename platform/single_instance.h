// One running instance per program folder and user. The first start holds a lock and listens
// on a local socket in the user's runtime folder, both named after the program folder; a later
// start connects, asks the running instance to show itself and ends. The common path (nothing
// running yet) costs one failed connect, a lock and a bind, before any toolkit object exists.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/posix_p.h"

namespace platform {

// The socket and lock of one program folder: <runtime>/soravintheque-<hash>.socket and .lock,
// the hash taken over the folder's native path.
struct InstancePaths {
    std::string socket;
    std::string lock;
};
InstancePaths InstancePathsFor(const std::string& programFolder, const std::string& runtimeFolder);

// The user's runtime folder: $XDG_RUNTIME_DIR, or a private folder of the user's under /tmp
// when it is unset; empty when neither is usable.
std::string UserRuntimeFolder();
// The running executable's folder, native, with links resolved.
std::string RunningProgramFolder();

// What a start found.
class InstanceClaim {
public:
    InstanceClaim(const InstanceClaim&) = delete;
    InstanceClaim& operator=(const InstanceClaim&) = delete;
    ~InstanceClaim();

    // Another instance of the folder runs and has been asked to show its window.
    bool HandedOver() const { return handedOver_; }
    // Calls onRequest from the event loop whenever a later start asks; needs the application
    // object. Does nothing when the claim handed over or could not listen.
    void Serve(std::function<void()> onRequest);

private:
    friend std::unique_ptr<InstanceClaim> ClaimInstance(const InstancePaths&);
    InstanceClaim() = default;
    struct Server;
    bool handedOver_ = false;
    posix::Fd lock_;      // held while this process is the instance
    posix::Fd listening_; // the socket later starts connect to
    std::unique_ptr<Server> server_;
};

// Hands over to the running instance of these paths, or becomes it. Two starts at once never
// both become the instance: the one that holds the lock listens, the other waits for it and
// hands over. A socket left by a killed instance does not count (nobody holds its lock). Where
// no socket can be made (no runtime folder, a path too long) the start runs unguarded.
std::unique_ptr<InstanceClaim> ClaimInstance(const InstancePaths& paths);

} // namespace platform
