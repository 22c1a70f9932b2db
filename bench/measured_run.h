// Runs the sides of a benchmark so that each reports its own time and peak memory: a
// program as a whole process (through the peak probe, so that its peak is its own), or a
// function of ours in a forked child of the benchmark. A side that runs several times
// reports its mean times and its largest peak; Report writes the counters "<side>_ms"
// (wall), "<side>_cpu_ms" (user and system) and "<side>_mb" (peak resident megabytes).
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/scratch.h"

namespace vtbench {

struct Measured {
    bool ok = false;
    double seconds = 0;     // wall
    double cpuSeconds = 0;  // user and system
    double peakMb = 0;
};

// PROGRAM ARGUMENTS... as a whole process; the program is looked up on the search path
// when it has no "/". Its standard output goes to `output`, its standard error nowhere;
// `environment` holds NAME=VALUE settings added for it. ok when it exits with 0.
inline Measured RunMeasured(const std::vector<std::string>& args, const std::string& output = "/dev/null",
                            const std::vector<std::string>& environment = {}) {
    Measured run;
    if (args.empty()) return run;
    std::string program = args[0];
    if (program.find('/') == std::string::npos) {
        const char* path = std::getenv("PATH");
        std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
        for (std::size_t at = 0; at <= dirs.size();) {
            const std::size_t colon = std::min(dirs.find(':', at), dirs.size());
            const std::string candidate = dirs.substr(at, colon - at) + "/" + args[0];
            if (access(candidate.c_str(), X_OK) == 0) {
                program = candidate;
                break;
            }
            at = colon + 1;
        }
    }
    const std::string report = ScratchPath("vt-peak", ".txt");
    std::vector<std::string> argv = {VT_PEAK_PROBE, report, program};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        if (out >= 0) dup2(out, 1);
        if (null >= 0) dup2(null, 2);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long kilobytes = 0;
    int code = -1;
    std::ifstream(report) >> kilobytes >> code >> run.cpuSeconds;
    std::remove(report.c_str());
    run.peakMb = static_cast<double>(kilobytes) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && code == 0;
    return run;
}

// f() in a forked child of the benchmark; ok when f returns true. Its times are those of
// f alone, measured in the child; the child starts with the benchmark's pages, so its
// peak is counted from the resident size it starts with.
template <class F>
Measured InChildMeasured(F&& f) {
    Measured run;
    int pipe[2];
    if (::pipe(pipe) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipe[0]);
        // The high-water mark starts again at what the child has now.
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        auto status = [](const char* key) {
            std::ifstream in("/proc/self/status");
            std::string line;
            while (std::getline(in, line))
                if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::string(key).size());
            return 0.0;
        };
        const double before = status("VmRSS:");
        rusage a{}, b{};
        getrusage(RUSAGE_SELF, &a);
        const auto began = std::chrono::steady_clock::now();
        const bool ok = f();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        getrusage(RUSAGE_SELF, &b);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
        const double cpu = seconds(b.ru_utime) - seconds(a.ru_utime) + seconds(b.ru_stime) - seconds(a.ru_stime);
        char line[160];
        const int n = std::snprintf(line, sizeof line, "%d %.6f %.6f %.1f\n", ok ? 1 : 0, wall, cpu,
                                    std::max(0.0, status("VmHWM:") - before));
        if (::write(pipe[1], line, static_cast<std::size_t>(n)) != n) _exit(2);
        _exit(0);
    }
    ::close(pipe[1]);
    char line[160] = {};
    std::size_t got = 0;
    for (ssize_t r; got + 1 < sizeof line && (r = ::read(pipe[0], line + got, sizeof line - 1 - got)) > 0;)
        got += static_cast<std::size_t>(r);
    ::close(pipe[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
    int ok = 0;
    double kilobytes = 0;
    if (std::sscanf(line, "%d %lf %lf %lf", &ok, &run.seconds, &run.cpuSeconds, &kilobytes) == 4)
        run.ok = ok == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMb = kilobytes / 1024.0;
    return run;
}

// A value that a forked child sets and the benchmark reads when the child is done: a page
// shared between them, so that a side's result (what it made, or found) need not be made
// again outside the measure. Of a plain type only.
template <class T>
class Shared {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit Shared(const T& initial = T{}) {
        void* page = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) throw std::bad_alloc();
        value_ = static_cast<T*>(page);
        *value_ = initial;
    }
    ~Shared() { munmap(value_, sizeof(T)); }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }

private:
    T* value_;
};

// A side of ours that runs as a whole process, as its peer does: the benchmark runs
// itself with the side's name and its argument in the environment, and the side, named by
// a namespace-scope OwnSide placed after everything it uses in its file, runs while the
// program starts, before any benchmark, and exits with 0 when it returns true.
class OwnSide {
public:
    OwnSide(const char* name, bool (*run)(const std::string& argument)) {
        const char* wanted = std::getenv("VT_BENCH_SIDE");
        if (wanted == nullptr || std::string(wanted) != name) return;
        const char* argument = std::getenv("VT_BENCH_ARGUMENT");
        const bool ok = run(argument != nullptr ? argument : "");
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
};

inline Measured RunOwnSide(const char* name, const std::string& argument) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    self[n] = 0;
    return RunMeasured({self}, "/dev/null",
                       {std::string("VT_BENCH_SIDE=") + name, "VT_BENCH_ARGUMENT=" + argument});
}

// The runs of one side over the iterations.
struct Side {
    std::string name;
    double seconds = 0, cpuSeconds = 0, peakMb = 0;
    int runs = 0;
    bool ok = true;
    explicit Side(std::string n) : name(std::move(n)) {}
    void Add(const Measured& m) {
        ok = ok && m.ok;
        seconds += m.seconds;
        cpuSeconds += m.cpuSeconds;
        peakMb = std::max(peakMb, m.peakMb);
        ++runs;
    }
    double MeanSeconds() const { return runs > 0 ? seconds / runs : 0; }
    double MeanCpuSeconds() const { return runs > 0 ? cpuSeconds / runs : 0; }
    void Report(benchmark::State& state) const {
        state.counters[name + "_ms"] = MeanSeconds() * 1e3;
        state.counters[name + "_cpu_ms"] = MeanCpuSeconds() * 1e3;
        state.counters[name + "_mb"] = peakMb;
    }
};

// "ratio" and "cpu_ratio": ours over the peer's, wall and processor time.
inline void ReportRatios(benchmark::State& state, const Side& ours, const Side& peer) {
    state.counters["ratio"] = peer.seconds > 0 ? ours.seconds / peer.seconds : 0;
    state.counters["cpu_ratio"] = peer.cpuSeconds > 0 ? ours.cpuSeconds / peer.cpuSeconds : 0;
    state.counters["mb_ratio"] = peer.peakMb > 0 ? ours.peakMb / peer.peakMb : 0;
}

// One round of a race: ours and the peer's, ours first when `oursFirst`, so that rounds
// that alternate it give neither the warmer caches.
template <class Ours, class Peer>
void InTurn(bool oursFirst, Ours&& ours, Peer&& peer) {
    if (oursFirst) ours();
    peer();
    if (!oursFirst) ours();
}

// Both sides' counters and the ratios of ours over the peer's.
inline void ReportPair(benchmark::State& state, const Side& ours, const Side& peer) {
    ours.Report(state);
    peer.Report(state);
    ReportRatios(state, ours, peer);
}

// Ours and the peer's in turn over the iterations, ours first in every other round, each
// run a function that gives its Measured (RunOwnSide, RunMeasured, InChildMeasured...).
// Reports both sides and the ratios and returns true; when a side fails, skips the
// benchmark with an error and returns false.
template <class Ours, class Peer>
bool Race(benchmark::State& state, Side& ours, Side& peer, Ours&& oursRun, Peer&& peerRun) {
    bool oursFirst = true;
    for (auto _ : state) {
        InTurn(
            oursFirst, [&] { ours.Add(oursRun()); }, [&] { peer.Add(peerRun()); });
        oursFirst = !oursFirst;
    }
    if (!ours.ok || !peer.ok) {
        state.SkipWithError(ours.ok ? "the peer failed" : "our side failed");
        return false;
    }
    ReportPair(state, ours, peer);
    return true;
}

// The same race with each side a function of the benchmark that returns true when it did
// its work, run in a forked child (InChildMeasured); what both read is made before, in the
// benchmark, and each child works on its own copy of it.
template <class Ours, class Peer>
bool RaceInChildren(benchmark::State& state, Side& ours, Side& peer, Ours&& oursRun, Peer&& peerRun) {
    // What the benchmark freed goes back first: a child that took those pages again would
    // not count them in its peak.
    malloc_trim(0);
    return Race(
        state, ours, peer, [&] { return InChildMeasured(oursRun); }, [&] { return InChildMeasured(peerRun); });
}

}  // namespace vtbench
