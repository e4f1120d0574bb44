// One running instance per program folder and user. The first start holds a lock and listens
// on a local socket, both named after the program folder, in a folder nobody but the user may
// enter; a later start connects, checks that the listener is the user's own, asks it to show
// itself, waits for its answer and ends. The common path (nothing running yet) costs one failed
// connect, a lock and a bind, before any toolkit object exists.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fd.h"

namespace platform {

// One place where an instance and later starts meet: a socket file and its lock in one folder,
// or an abstract socket name (socket starting with '\0', no lock), whose binding is the lock.
struct InstancePaths {
    std::string socket;
    std::string lock;
    bool makeFolder = false; // the folder is made, private, when missing
};

// The place in a folder: <folder>/soravintheque-<hash>.socket and .lock, the hash taken over
// the program folder's native path. Empty for an empty folder.
InstancePaths InstancePathsFor(const std::string& programFolder, const std::string& folder);

// The places a start tries, in order: the user's runtime folder (runtimeDir, the value of
// $XDG_RUNTIME_DIR, when set and absolute); the folder <tmp>/soravintheque-<uid>, made private
// when missing; an abstract socket named after the user and the program folder. A place
// whose folder is not the user's own and private is passed over when claiming, never trusted.
std::vector<InstancePaths> InstancePlacesFor(const std::string& programFolder,
                                             const char* runtimeDir,
                                             const std::string& tmp = "/tmp");

// The running executable's folder, native, with links resolved.
std::string RunningProgramFolder();

// What a start found.
class InstanceClaim {
public:
    InstanceClaim(const InstanceClaim&) = delete;
    InstanceClaim& operator=(const InstanceClaim&) = delete;
    ~InstanceClaim();

    // This start is the instance and runs.
    bool Runs() const { return runs_; }
    // Another instance of the folder runs and took the request to show its window.
    bool HandedOver() const { return handedOver_; }
    // Why a start that neither runs nor handed over must not run: the instance did not answer
    // in time (it may be stopped), or no place could be had.
    const std::string& Refusal() const { return refusal_; }
    // The refusal is that a running instance, or another start holding the lock, did not
    // answer in time (rather than that no place for the check could be had).
    bool Unanswered() const { return unanswered_; }

    // Calls onRequest from the event loop whenever a later start of the user's asks, with the
    // token that start was launched with (empty for none); needs the application object. Does
    // nothing unless this start runs. At most a few connections are served at once, each for
    // a short while; the rest wait unaccepted.
    void Serve(std::function<void(const std::string& launchToken)> onRequest);

private:
    friend std::unique_ptr<InstanceClaim> ClaimInstance(const std::vector<InstancePaths>&, int,
                                                        const std::string&);
    InstanceClaim() = default;
    struct Server;
    bool runs_ = false;
    bool handedOver_ = false;
    bool unanswered_ = false;
    std::string refusal_;
    posix::Fd lock_;      // held while this process is the instance (none for an abstract name)
    posix::Fd listening_; // the socket later starts connect to
    std::unique_ptr<Server> server_;
};

// How long a start waits, in all, for a running instance's answer or for another start that
// holds the lock to begin listening.
inline constexpr int kInstanceAnswerMs = 5000;

// A token a start may hand over: 1 to kMaxLaunchToken printable ASCII characters, no blank.
inline constexpr size_t kMaxLaunchToken = 400;
bool IsLaunchToken(const std::string& token);

// Hands over to the running instance, or becomes it, at the first place that can be had. Two
// starts at once never both become the instance: the one that holds the lock listens, the
// other waits for it and hands over. A socket left by a killed instance does not count (nobody
// holds its lock). A place whose folder, lock or listener is not the user's own is passed
// over; a start that finds an instance that does not answer within answerMs, or no place at
// all, neither runs nor hands over, and says why. A start that hands over passes launchToken
// on (the desktop's token for activating the window it asked for) when IsLaunchToken has it.
std::unique_ptr<InstanceClaim> ClaimInstance(const std::vector<InstancePaths>& places,
                                             int answerMs = kInstanceAnswerMs,
                                             const std::string& launchToken = {});

} // namespace platform
