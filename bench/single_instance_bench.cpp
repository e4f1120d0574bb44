// What the one-instance check adds to every start: on the common path (nothing running) a
// failed connect, the lock, and a listening socket; on a second start, the connect and the
// request. Both in a runtime folder of the benchmark's own.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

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
    const auto paths = platform::InstancePathsFor("/opt/bench/first", RuntimeFolder());
    for (auto _ : state) {
        auto claim = platform::ClaimInstance(paths);
        benchmark::DoNotOptimize(claim->HandedOver());
    }
}
BENCHMARK(BM_InstanceCheck_NothingRunning);

void BM_InstanceCheck_SecondStart(benchmark::State& state) {
    const auto paths = platform::InstancePathsFor("/opt/bench/second", RuntimeFolder());
    auto running = platform::ClaimInstance(paths);
    int sent = 0;
    for (auto _ : state) {
        auto claim = platform::ClaimInstance(paths);
        benchmark::DoNotOptimize(claim->HandedOver());
        // The running instance never reads here: start afresh before its backlog fills.
        if (++sent == 8) {
            state.PauseTiming();
            running.reset();
            running = platform::ClaimInstance(paths);
            sent = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InstanceCheck_SecondStart);

} // namespace
