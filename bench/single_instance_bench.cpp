// What the one-instance check adds to every start: on the common path (nothing running) a
// failed connect, the lock, and a listening socket; on a second start, the connect, the check
// of the listener's user, the request and the running instance's answer, served by an instance
// in a process of its own. Both in a runtime folder of the benchmark's own.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdlib>
#include <string>

#include "platform/single_instance.h"

namespace {

// Made on first use, removed with its sockets and locks when the benchmark ends.
struct Folder {
    std::string path;
    Folder() {
        char tmpl[] = "/tmp/sora-bench-instance-XXXXXX";
        if (mkdtemp(tmpl) != nullptr) {
            path = tmpl;
        }
    }
    ~Folder() {
        if (!path.empty()) {
            const std::string cmd = "rm -rf '" + path + "'";
            benchmark::DoNotOptimize(std::system(cmd.c_str()));
        }
    }
};

const std::string& RuntimeFolder() {
    static const Folder folder;
    return folder.path;
}

void BM_InstanceCheck_NothingRunning(benchmark::State& state) {
    const std::vector<platform::InstancePaths> places = {
        platform::InstancePathsFor("/opt/bench/first", RuntimeFolder())};
    for (auto _ : state) {
        auto claim = platform::ClaimInstance(places);
        benchmark::DoNotOptimize(claim->Runs());
    }
}
BENCHMARK(BM_InstanceCheck_NothingRunning);

void BM_InstanceCheck_SecondStart(benchmark::State& state) {
    const std::vector<platform::InstancePaths> places = {
        platform::InstancePathsFor("/opt/bench/second", RuntimeFolder())};
    int ready[2];
    if (pipe(ready) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t instance = fork();
    if (instance == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        auto claim = platform::ClaimInstance(places);
        int argc = 1;
        char name[] = "instance";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        claim->Serve([](const std::string&) {});
        (void)!write(ready[1], claim->Runs() ? "r" : "n", 1);
        QCoreApplication::exec();
        _exit(0);
    }
    char what = 0;
    if (instance < 0 || read(ready[0], &what, 1) != 1 || what != 'r') {
        state.SkipWithError("no running instance");
    } else {
        for (auto _ : state) {
            auto claim = platform::ClaimInstance(places);
            if (!claim->HandedOver()) {
                state.SkipWithError("the second start did not hand over");
                break;
            }
        }
    }
    if (instance > 0) {
        kill(instance, SIGKILL);
        waitpid(instance, nullptr, 0);
    }
    close(ready[0]);
    close(ready[1]);
}
BENCHMARK(BM_InstanceCheck_SecondStart);

} // namespace
