// Times the project's function and its peer on the same input, alternately within each
// iteration so that both see the same machine state, and reports their times and the
// counter "ratio" (ours over the peer's).
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>

namespace vtbench {

// The processor time of the calling thread, which other processes' load disturbs less
// than the wall clock.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// For runs that need an untimed preparation: each side returns the seconds it timed.
template <class Ours, class Peer>
void RunAgainstPeerTimed(benchmark::State& state, Ours&& ours, Peer&& peer) {
    double oursTotal = 0;
    double peerTotal = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            oursTotal += ours();
            peerTotal += peer();
        } else {
            peerTotal += peer();
            oursTotal += ours();
        }
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursTotal / n * 1e3;
    state.counters["peer_ms"] = peerTotal / n * 1e3;
    state.counters["ratio"] = peerTotal > 0 ? oursTotal / peerTotal : 0;
}

template <class Ours, class Peer>
void RunAgainstPeer(benchmark::State& state, Ours&& ours, Peer&& peer) {
    RunAgainstPeerTimed(
        state, [&] { return Seconds(ours); }, [&] { return Seconds(peer); });
}

}  // namespace vtbench
