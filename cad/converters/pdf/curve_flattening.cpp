#include "cad/converters/pdf/curve_flattening.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/edit/qo_curve_proc.h"

namespace wendle {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A curve takes a worker some times what its record takes the writer to store: with fewer
// workers than this the writer waits for curves, or builds them, once the machine leaves
// the cores free.
constexpr int kMostWorkers = 5;
// A worker must find its core at once, some microseconds after a batch is offered: of the
// cores the others leave by the load average two stay theirs, of those idle of late one.
constexpr int kCoresLeft = 2;
constexpr int kIdleCoresLeft = 1;
// How long an idle worker watches for the next batch before it sleeps: a reading thread
// offers one a path, some tens of microseconds apart, and waking a sleeping thread takes
// about as long as a curve.
constexpr microseconds kSpin{200};
// How often the reading thread looks at the cores and the load again: a machine that turns
// busy costs a read some such periods of workers that lag. After lags the workers rest
// for a period, twice as long each time it happens again soon.
constexpr milliseconds kSampleEvery{25};
// The waits given up in one period that make the workers rest, at least so many and one in
// so many curves handed over: a few among thousands are workers the system held back for a
// moment (their curves are then built by the waiting thread), and a rest of a whole period
// for them cost a short read most of its workers' help.
constexpr int kLagsToRest = 3;
constexpr long kHandedPerLag = 64;
constexpr milliseconds kFirstBackoff{25};
constexpr milliseconds kLastBackoff{2000};
// The idle time of the cores since a look longer ago than this tells of another time.
constexpr milliseconds kOldestLook{1000};
// kHere: claimed by the reading thread; kBuilt: built by it ahead of its turn.
enum : int { kFree, kWorking, kDone, kFailed, kHere, kBuilt };

struct Job {
    std::vector<DPoint> points;  // kept with its room for the curves to come
    int layer = 0;
    LinAttr attr{};
    std::atomic<int> state{kFree};
    // Built by the one that claimed the job; `again` by the reading thread when the worker
    // that claimed it lags. Both keep their buffers for the curves to come.
    CQoCurveRec curve;
    std::optional<CQoCurveRec> again;
};

bool ReadCoreTicks(const cpu_set_t& set, CoreTicks* ticks) {
    const int fd = open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    char buffer[16384];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return ParseCoreTicks(text, set, ticks);
}

// What the thread slept waiting for its writer, in nanoseconds.
thread_local long long t_sleptNanos = 0;

// Curves workers flattened that a thread took and has not yet counted to the pool: what
// they would have taken it to build and what it waited for them, in nanoseconds.
struct Handed {
    long jobs = 0;
    long savedNs = 0;
    long waitedNs = 0;
};
thread_local Handed t_handed;

struct Testing {
    int workers = -1;
    bool failStart = false;
    int stallMicros = 0;
};

}  // namespace

// Each core's line "cpuN" gives its user, nice, system, idle, iowait, irq, softirq and steal
// ticks; the guest times after them are inside user and nice already.
bool ParseCoreTicks(std::string_view stat, const cpu_set_t& set, CoreTicks* ticks) {
    *ticks = CoreTicks{};
    while (!stat.empty()) {
        const std::size_t eol = std::min(stat.find('\n'), stat.size());
        std::string_view line = stat.substr(0, eol);
        stat.remove_prefix(std::min(eol + 1, stat.size()));
        if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || line[3] < '0' || line[3] > '9') continue;
        const char* p = line.data() + 3;
        const char* end = line.data() + line.size();
        long long values[9] = {};
        int n = 0;
        for (; n < 9; ++n) {
            while (p < end && *p == ' ') ++p;
            const std::from_chars_result r = std::from_chars(p, end, values[n]);
            if (r.ec != std::errc() || r.ptr == p) break;
            p = r.ptr;
        }
        // The core's number and at least its first four times.
        if (n < 5 || values[0] < 0 || values[0] >= CPU_SETSIZE || !CPU_ISSET(static_cast<int>(values[0]), &set)) continue;
        for (int i = 1; i < n; ++i) ticks->total += values[i];
        ticks->idle += values[4] + (n > 5 ? values[5] : 0);
        ++ticks->cores;
    }
    return ticks->cores > 0;
}

struct CurveBatch::Shared {
    Shared(int curves, int l, const LinAttr& a)
        : jobs(new Job[static_cast<std::size_t>(curves)]), room(curves), layer(l), attr(a) {}

    void Build(const Job& job, CQoCurveRec* curve) const {
        MakeStrokedCurve(static_cast<int>(job.points.size()), job.points.data(), job.layer, job.attr, curve);
    }

    // Read by every thread; `added` only by the one that adds, on a line of its own.
    std::unique_ptr<Job[]> jobs;
    const int room;
    int layer;
    LinAttr attr;
    CQoThreadSettings settings;
    alignas(64) int added = 0;
    // The curves workers may claim: below `published`, from `next` on, in order. The
    // reading thread takes them in the same order and meets a worker at most at the
    // curves it is building. Each on a line of its own: the workers claim curves all the
    // time, and the reading thread offers them often.
    alignas(64) std::atomic<int> published{0};
    alignas(64) std::atomic<int> next{0};
    // Workers inside the batch: only an empty one is reused.
    std::atomic<int> holders{0};
};

namespace {

using Shared = CurveBatch::Shared;

class Pool {
public:
    static Pool& Get() {
        static Pool pool;
        return pool;
    }
    ~Pool() { Stop(); }

    int Free() {
        const long long now = Clock::now().time_since_epoch().count();
        if (now >= m_nextSample.load(std::memory_order_relaxed)) Sample(now);
        if (m_testing.workers < 0 && now < m_backoffUntil.load(std::memory_order_relaxed)) return 0;
        return m_allowed.load(std::memory_order_relaxed);
    }

    void Offer(const std::shared_ptr<Shared>& batch) {
        m_offeredJobs.fetch_add(batch->added, std::memory_order_relaxed);
        // Batches stay offered until withdrawn: a reading thread that reads on adds curves
        // to the one it offered, and a worker that was away finds them all.
        {
            std::lock_guard<std::mutex> lock(m_offeredMutex);
            m_offered.push_back(batch);
        }
        Wake();
    }

    // `curves` curves added to an offered batch.
    void Published(int curves) {
        m_offeredJobs.fetch_add(curves, std::memory_order_relaxed);
        Wake();
    }

    void Withdraw(const std::shared_ptr<Shared>& batch) {
        std::lock_guard<std::mutex> lock(m_offeredMutex);
        m_offered.erase(std::remove(m_offered.begin(), m_offered.end(), batch), m_offered.end());
    }

    // The oldest offered batch with curves left to claim, held until Leave.
    std::shared_ptr<Shared> Next() {
        std::lock_guard<std::mutex> lock(m_offeredMutex);
        for (const std::shared_ptr<Shared>& batch : m_offered)
            if (batch->next.load(std::memory_order_relaxed) < batch->published.load(std::memory_order_relaxed)) {
                batch->holders.fetch_add(1, std::memory_order_relaxed);
                return batch;
            }
        return nullptr;
    }

    // Curves workers flattened for the reading thread, counted by the thread that took them.
    void HandedOver(const Handed& handed) {
        m_savedNs.fetch_add(handed.savedNs, std::memory_order_relaxed);
        m_waitedNs.fetch_add(handed.waitedNs, std::memory_order_relaxed);
        m_handedJobs.fetch_add(handed.jobs, std::memory_order_relaxed);
        m_handedInAll.fetch_add(handed.jobs, std::memory_order_relaxed);
    }
    long HandedInAll() const { return m_handedInAll.load(std::memory_order_relaxed); }

    // A thread gave up waiting for a worker: after enough of them in a period, no batches
    // for a while, longer each time it happens again soon.
    void Lagged() {
        std::lock_guard<std::mutex> lock(m_sampleMutex);
        ++m_lagsThisPeriod;
        if (m_lagsThisPeriod < kLagsToRest ||
            m_lagsThisPeriod * kHandedPerLag < m_handedJobs.load(std::memory_order_relaxed))
            return;
        m_lagsThisPeriod = 0;
        BackOff();
    }
    // Under m_sampleMutex.
    void BackOff() {
        m_backoff = std::clamp(2 * m_backoff, Clock::duration(kFirstBackoff), Clock::duration(kLastBackoff));
        m_backoffUntil.store((Clock::now() + m_backoff).time_since_epoch().count(), std::memory_order_relaxed);
        m_laggedSinceSample = true;
    }

    void Configure(const Testing& testing) {
        Stop();
        std::lock_guard<std::mutex> lock(m_sampleMutex);
        m_testing = testing;
        m_allowed.store(0, std::memory_order_relaxed);
        m_backoff = Clock::duration::zero();
        m_backoffUntil.store(0, std::memory_order_relaxed);
        m_nextSample.store(0, std::memory_order_relaxed);
        m_ticksWall = 0;
        m_lagsThisPeriod = 0;
    }

private:
    void Wake() {
        m_offers.fetch_add(1, std::memory_order_release);
        if (m_sleepers.load() > 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_wake.notify_all();
        }
    }

    // The workers a batch may reach now: forced by a test, else the cores of the process's
    // affinity less the reading thread, as far as the load of the machine leaves them free.
    void Sample(long long now) {
        std::unique_lock<std::mutex> lock(m_sampleMutex, std::try_to_lock);
        if (!lock.owns_lock()) return;
        m_nextSample.store(now + std::chrono::duration_cast<Clock::duration>(kSampleEvery).count(),
                           std::memory_order_relaxed);
        int allowed = m_testing.workers;
        if (allowed < 0) {
            allowed = std::min(MachineAllows(now), kMostWorkers);
            // Workers that handed over too little of what they were offered do not get
            // the cores they would need, and the reading thread that waited for them
            // longer than half what they spared it would do better alone: like a lag.
            const long offered = m_offeredJobs.exchange(0, std::memory_order_relaxed);
            const long handed = m_handedJobs.exchange(0, std::memory_order_relaxed);
            const long saved = m_savedNs.exchange(0, std::memory_order_relaxed);
            const long waited = m_waitedNs.exchange(0, std::memory_order_relaxed);
            if ((offered >= 16 && (4 * handed < offered || 2 * waited > saved)) || !ReaderKeepsItsCore(now)) {
                BackOff();
            } else if (!m_laggedSinceSample) {
                m_backoff = Clock::duration::zero();
            }
            m_laggedSinceSample = false;
        }
        m_lagsThisPeriod = 0;
        if (allowed > 0) allowed = std::min(allowed, Started(allowed));
        m_allowed.store(allowed, std::memory_order_relaxed);
    }

    // Whether the reading thread (the caller) ran for most of the time since the last look,
    // so that the cores it may use are not all taken by others (or by its own workers).
    // Only a look some kSampleEvery after the last by the same thread tells: a longer time
    // went to something else than reading.
    bool ReaderKeepsItsCore(long long now) {
        timespec ts{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return true;
        const long long cpu = static_cast<long long>(ts.tv_sec) * 1000000000 + ts.tv_nsec + t_sleptNanos;
        const long long wall = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::duration(now)).count();
        const long long window = std::chrono::duration_cast<std::chrono::nanoseconds>(kSampleEvery).count();
        const bool comparable = m_sampledThread == std::this_thread::get_id() && wall - m_sampledWall <= window * 6 / 5;
        const bool kept = !comparable || 10 * (cpu - m_sampledCpu) >= 9 * (wall - m_sampledWall);
        m_sampledThread = std::this_thread::get_id();
        m_sampledCpu = cpu;
        m_sampledWall = wall;
        return kept;
    }

    // The cores of the affinity less the reading thread that its workers may take: the idle
    // time of those cores since the last look, with what the workers themselves ran, counts
    // them as they are now; the load average, counted over the whole machine and slow to
    // follow it, serves only where there is no such look.
    int MachineAllows(long long now) {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
        if (cores < 2) return 0;
        double spare = 0;
        if (const std::optional<double> free = FreeCores(set, now)) {
            spare = *free - kIdleCoresLeft;
        } else {
            double load = 0;
            if (getloadavg(&load, 1) != 1) return cores - 1;
            // The load counts this process's own threads: the reading thread and its workers.
            const double others = std::max(0.0, load - 1 - m_allowed.load(std::memory_order_relaxed));
            spare = get_nprocs() - others - 1 - kCoresLeft;
        }
        return std::max(0, std::min(cores - 1, static_cast<int>(std::floor(spare))));
    }

    // The idle cores of the set since the last look, and those its workers kept busy; none
    // for the first look, one long after the last, or where /proc/stat cannot be read.
    std::optional<double> FreeCores(const cpu_set_t& set, long long now) {
        std::optional<double> free;
        CoreTicks ticks;
        if (!ReadCoreTicks(set, &ticks)) {
            m_ticksWall = 0;
            return free;
        }
        const long long workers = WorkersCpuNanos();
        const long long wall = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::duration(now)).count();
        const long long oldest = std::chrono::duration_cast<std::chrono::nanoseconds>(kOldestLook).count();
        if (m_ticksWall != 0 && wall > m_ticksWall && wall - m_ticksWall <= oldest && ticks.cores == m_ticks.cores &&
            ticks.total > m_ticks.total) {
            const double idle = static_cast<double>(ticks.idle - m_ticks.idle) /
                                static_cast<double>(ticks.total - m_ticks.total) * ticks.cores;
            const double busy = static_cast<double>(std::max(0LL, workers - m_workersCpu)) / static_cast<double>(wall - m_ticksWall);
            free = idle + busy;
        }
        m_ticks = ticks;
        m_workersCpu = workers;
        m_ticksWall = wall;
        return free;
    }

    // The processor time the workers have run, in nanoseconds.
    long long WorkersCpuNanos() {
        std::lock_guard<std::mutex> lock(m_mutex);
        long long sum = 0;
        for (std::thread& t : m_threads) {
            clockid_t clock;
            timespec ts{};
            if (pthread_getcpuclockid(t.native_handle(), &clock) == 0 && clock_gettime(clock, &ts) == 0)
                sum += static_cast<long long>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        }
        return sum;
    }

    // Starts workers up to `wanted`: the number running.
    int Started(int wanted) {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (static_cast<int>(m_threads.size()) < wanted && !m_startFailed) {
            try {
                if (m_testing.failStart) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                const int index = static_cast<int>(m_threads.size());
                m_threads.emplace_back([this, index] { Run(index); });
            } catch (const std::system_error&) {
                // As many as could be started serve; the reading thread flattens the rest.
                m_startFailed = true;
            }
        }
        return static_cast<int>(m_threads.size());
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop.store(true);
            m_wake.notify_all();
            m_parked.notify_all();
        }
        for (std::thread& t : m_threads) t.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.clear();
        {
            std::lock_guard<std::mutex> current(m_offeredMutex);
            m_offered.clear();
        }
        m_stop.store(false);
        m_startFailed = false;
    }

    void Run(int index) {
        Clock::time_point idleSince = Clock::now();
        unsigned seen = m_offers.load() - 1;
        for (;;) {
            if (m_stop.load(std::memory_order_acquire)) return;
            if (index >= m_allowed.load(std::memory_order_relaxed)) {
                // More workers than the machine allows now: parked until it changes.
                std::unique_lock<std::mutex> lock(m_mutex);
                m_parked.wait_for(lock, kSampleEvery, [&] {
                    return m_stop.load() || index < m_allowed.load(std::memory_order_relaxed);
                });
                idleSince = Clock::now();
                continue;
            }
            const unsigned offers = m_offers.load(std::memory_order_acquire);
            if (offers != seen) {
                seen = offers;
                while (const std::shared_ptr<Shared> batch = Next()) WorkOn(*batch);
                idleSince = Clock::now();
                continue;
            }
            if (Clock::now() - idleSince < kSpin) {
                // Watching, the worker leaves its core to any other thread that wants it:
                // on a busy machine the reading thread itself.
                sched_yield();
                continue;
            }
            std::unique_lock<std::mutex> lock(m_mutex);
            m_sleepers.fetch_add(1);
            m_wake.wait(lock, [&] { return m_stop.load() || m_offers.load() != seen; });
            m_sleepers.fetch_sub(1);
            idleSince = Clock::now();
        }
    }

    // Builds the batch's curves in order while there are some to claim.
    void WorkOn(Shared& batch) {
        const CQoThreadSettingsScope settings(batch.settings);
        for (int i = batch.next.load(std::memory_order_relaxed);;) {
            if (i >= batch.published.load(std::memory_order_acquire)) break;
            if (!batch.next.compare_exchange_weak(i, i + 1, std::memory_order_relaxed)) continue;
            Job& job = batch.jobs[static_cast<std::size_t>(i)];
            int expected = kFree;
            if (job.state.compare_exchange_strong(expected, kWorking, std::memory_order_acq_rel)) {
                if (m_testing.stallMicros > 0) std::this_thread::sleep_for(microseconds(m_testing.stallMicros));
                int state = kDone;
                try {
                    batch.Build(job, &job.curve);
                } catch (...) {
                    // The reading thread builds it again and meets the failure itself.
                    state = kFailed;
                }
                job.state.store(state, std::memory_order_release);
            }
            i = batch.next.load(std::memory_order_relaxed);
        }
        batch.holders.fetch_sub(1, std::memory_order_release);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_parked;
    std::vector<std::thread> m_threads;
    // The batches offered and not withdrawn, oldest first; their own mutex, held briefly.
    std::mutex m_offeredMutex;
    std::vector<std::shared_ptr<Shared>> m_offered;
    std::atomic<unsigned> m_offers{0};
    std::atomic<int> m_sleepers{0};
    std::atomic<bool> m_stop{false};
    bool m_startFailed = false;

    std::mutex m_sampleMutex;
    Testing m_testing;
    std::atomic<int> m_allowed{0};
    std::atomic<long long> m_nextSample{0};
    std::atomic<long long> m_backoffUntil{0};
    Clock::duration m_backoff = Clock::duration::zero();
    bool m_laggedSinceSample = false;
    int m_lagsThisPeriod = 0;
    CoreTicks m_ticks;
    long long m_workersCpu = 0;
    long long m_ticksWall = 0;  // 0: no look to compare with
    std::thread::id m_sampledThread;
    long long m_sampledCpu = 0;
    long long m_sampledWall = 0;
    // The reading thread's count, kept apart from the writer's below.
    alignas(64) std::atomic<long> m_offeredJobs{0};
    alignas(64) std::atomic<long> m_handedJobs{0};
    std::atomic<long> m_savedNs{0};
    std::atomic<long> m_waitedNs{0};
    std::atomic<long> m_handedInAll{0};
};

// What a curve took the reading thread to build, of late: how long it waits for a worker.
thread_local double t_curveSeconds = 50e-6;

void BuildHere(const Shared& batch, const Job& job, CQoCurveRec* curve) {
    const Clock::time_point start = Clock::now();
    batch.Build(job, curve);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    t_curveSeconds += (seconds - t_curveSeconds) / 8;
}


// Builds the last curve at or above `low` that no worker has begun, ahead of its turn:
// workers claim from the first, the reading thread from the last. Whether there was one.
bool BuildLast(Shared& s, int low) {
    // The curves published: the caller may be a thread that writes the records while the
    // reading thread adds more.
    for (int j = s.published.load(std::memory_order_acquire) - 1; j >= low; --j) {
        Job& job = s.jobs[static_cast<std::size_t>(j)];
        int expected = kFree;
        if (job.state.load(std::memory_order_relaxed) == kFree &&
            job.state.compare_exchange_strong(expected, kHere, std::memory_order_acq_rel)) {
            BuildHere(s, job, &job.curve);
            job.state.store(kBuilt, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

}  // namespace

void MakeStrokedCurve(int count, const DPoint* points, int layer, const LinAttr& attr, CQoCurveRec* curve) {
    curve->InitCurveAttr(count, points, CQoCurveRec::kBezier, 0, 0.0);
    curve->MakePolyline();
    curve->SetLayNo(layer);
    LinAttr a = attr;
    curve->SetLineAttr(&a);
}

int CurveWorkersFree() { return Pool::Get().Free(); }

void CountCurvesTaken() {
    if (t_handed.jobs == 0) return;
    Pool::Get().HandedOver(t_handed);
    t_handed = Handed{};
}

void ReaderSlept(std::chrono::steady_clock::duration slept) {
    t_sleptNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(slept).count();
}

CurveBatch::CurveBatch(int curves, int layer, const LinAttr& attr)
    : m_shared(std::make_shared<Shared>(curves, layer, attr)) {
    m_shared->settings = CQoThreadSettings::OfThisThread();
}

CurveBatch::~CurveBatch() {
    CountCurvesTaken();
    if (m_offered) Pool::Get().Withdraw(m_shared);
    // Curves still free stay so: a worker that still holds the batch finds them taken.
    for (int i = 0; i < m_shared->added; ++i) {
        int expected = kFree;
        m_shared->jobs[static_cast<std::size_t>(i)].state.compare_exchange_strong(expected, kHere,
                                                                                  std::memory_order_acq_rel);
    }
}

void CurveBatch::Add(int count, const DPoint* points) { Add(count, points, m_shared->layer, m_shared->attr); }

void CurveBatch::Add(int count, const DPoint* points, int layer, const LinAttr& attr) {
    Shared& s = *m_shared;
    Job& job = s.jobs[static_cast<std::size_t>(s.added++)];
    job.points.assign(points, points + count);
    job.layer = layer;
    job.attr = attr;
}

int CurveBatch::Added() const { return m_shared->added; }

bool CurveBatch::Full() const { return m_shared->added >= m_shared->room; }

void CurveBatch::Offer() {
    Shared& s = *m_shared;
    const int published = s.published.load(std::memory_order_relaxed);
    if (s.added == published) return;
    s.published.store(s.added, std::memory_order_release);
    if (m_offered) {
        Pool::Get().Published(s.added - published);
    } else {
        Pool::Get().Offer(m_shared);
        m_offered = true;
    }
}

CQoCurveRec& CurveBatch::Take(int i) {
    Shared& s = *m_shared;
    Job& job = s.jobs[static_cast<std::size_t>(i)];
    // Most curves are done when taken: only a free one is claimed.
    int state = job.state.load(std::memory_order_acquire);
    if (state == kFree && job.state.compare_exchange_strong(state, kHere, std::memory_order_acq_rel)) {
        BuildHere(s, job, &job.curve);
        return job.curve;
    }
    if (state == kBuilt) return job.curve;
    double waited = 0;
    if (state == kWorking) {
        // While the worker builds it this thread builds the curves to come that no worker
        // has begun.
        while (BuildLast(s, i + 1))
            if ((state = job.state.load(std::memory_order_acquire)) != kWorking) break;
    }
    if (state == kWorking) {
        // The worker began before this thread came here and has less than a curve left,
        // unless it lost its core: then this thread flattens the curve itself.
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(2 * t_curveSeconds)) +
            microseconds(10);
        for (int k = 0; (state = job.state.load(std::memory_order_acquire)) == kWorking; ++k) {
            _mm_pause();
            if ((k & 63) == 63 && Clock::now() > deadline) break;
        }
        if (state == kWorking) Pool::Get().Lagged();
        waited = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (state == kDone) {
        // Counted to the pool once a run: the pool's counters are shared with the workers.
        ++t_handed.jobs;
        t_handed.savedNs += static_cast<long>(t_curveSeconds * 1e9);
        t_handed.waitedNs += static_cast<long>(waited * 1e9);
        return job.curve;
    }
    if (!job.again) job.again.emplace();
    BuildHere(s, job, &*job.again);
    return *job.again;
}

bool CurveBatch::Finished(int i) const {
    const int state = m_shared->jobs[static_cast<std::size_t>(i)].state.load(std::memory_order_acquire);
    return state == kDone || state == kBuilt || state == kFailed;
}

void CurveBatch::Reset() {
    CountCurvesTaken();
    if (m_offered) Pool::Get().Withdraw(m_shared);
    m_offered = false;
    Shared& s = *m_shared;
    if (s.holders.load(std::memory_order_acquire) != 0) {
        // A worker that lags is still inside: it keeps the old batch, which goes with it.
        for (int i = 0; i < s.added; ++i) {
            int expected = kFree;
            s.jobs[static_cast<std::size_t>(i)].state.compare_exchange_strong(expected, kHere, std::memory_order_acq_rel);
        }
        m_shared = std::make_shared<Shared>(s.room, s.layer, s.attr);
    } else {
        for (int i = 0; i < s.added; ++i) s.jobs[static_cast<std::size_t>(i)].state.store(kFree, std::memory_order_relaxed);
        s.added = 0;
        s.published.store(0, std::memory_order_relaxed);
        s.next.store(0, std::memory_order_relaxed);
    }
    m_shared->settings = CQoThreadSettings::OfThisThread();
}

void SetCurveWorkersForTesting(int workers, bool failStart, int stallMicros) {
    Pool::Get().Configure(Testing{workers, failStart, stallMicros});
}

long CurveWorkersHandedOver() { return Pool::Get().HandedInAll(); }

}  // namespace wendle
