// The curve records of stroked paths built on worker threads (each curve flattened into
// its polyline) while the reading thread reads on and writes the records before them. The
// reading thread takes every record back in the order of the curves; a curve that no worker has begun it
// builds itself, and one whose worker lags behind it builds again rather than wait long. A
// record is the same bytes on any thread: the worker takes the reading thread's error
// distance and floating-point modes.
//
// Workers run only where the process has cores to spare: more than one core in its
// affinity, cores of it idle of late (where that is not known, a load average that leaves
// them free), and workers that kept pace with the reading thread of late. Otherwise, or
// when no thread can be started, everything is built inline, as without workers.
#pragma once

#include <sched.h>

#include <chrono>
#include <memory>
#include <string_view>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/thread_settings.h"
#include "cad/kernel/calc/tolerance.h"

class CQoCurveRec;

namespace wendle {

// The record of a stroked run of Bezier points (count of them from points, the point the
// run starts from first): its definition, the polyline flattened from it, the layer and
// the line attributes.
void MakeStrokedCurve(int count, const DPoint* points, int layer, const LinAttr& attr, CQoCurveRec* curve);

// The number of workers that a batch offered now would reach; 0: build inline.
int CurveWorkersFree();

// Curves handed to the workers in the order added, taken back in that order. A batch
// serves many paths: Reset empties it for the curves to come, keeping its records and
// their buffers for them.
class CurveBatch {
public:
    // Room for `curves` curves; those added without their own on the layer with the
    // attributes.
    CurveBatch(int curves, int layer, const LinAttr& attr);
    // Withdraws the curves no worker has begun; never waits for a worker.
    ~CurveBatch();
    CurveBatch(const CurveBatch&) = delete;
    CurveBatch& operator=(const CurveBatch&) = delete;

    // The next curve's points (copied), while fewer than `curves` were added.
    void Add(int count, const DPoint* points);
    void Add(int count, const DPoint* points, int layer, const LinAttr& attr);
    int Added() const;
    bool Full() const;
    // Hands the curves added so far to the workers, when there are any; those added later
    // reach them at the next Offer. The workers take none before, so offering a few at a
    // time saves the reading thread a word to them for every curve.
    void Offer();
    // The record of curve i (0-based, in the order added), MakeStrokedCurve's; it stays the
    // caller's to write until the batch is reset or goes.
    // The caller may be another thread than the one that adds, which goes on adding
    // meanwhile; it builds with its own error distance and modes, which must then be the
    // adding thread's.
    // What it took from workers counts to the look at whether they keep pace once it calls
    // CountCurvesTaken, or resets or destroys a batch.
    CQoCurveRec& Take(int i);
    // Whether the build of curve i is over, so that Take(i) waits for no worker.
    bool Finished(int i) const;
    // Withdraws the batch and empties it; never waits for a worker.
    void Reset();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    bool m_offered = false;
};

// Counts the curves the calling thread took from workers since it last did so: a thread
// that takes many calls it once for a run of them.
void CountCurvesTaken();

// Time the calling thread, a reading thread, slept waiting for the threads that write its
// records: the look at whether it keeps its core counts that time as run, as it gave the
// core away itself.
void ReaderSlept(std::chrono::steady_clock::duration slept);

// The clock ticks of the cores of a set since boot: idle (waiting for input or output
// counts as idle) and in all, and the number of cores counted.
struct CoreTicks {
    long long idle = 0;
    long long total = 0;
    int cores = 0;
};
// Those of the cores of the set that the text of /proc/stat lists; false where it lists none.
bool ParseCoreTicks(std::string_view stat, const cpu_set_t& set, CoreTicks* ticks);

// For tests. workers: -1 as the machine allows (the default), 0 none, n that many whatever
// the load and the lag; failStart: starting a worker thread fails; stallMicros: a worker
// waits this long after claiming a curve, so the reading thread finds it lagging. Stops the
// running workers; the next batch starts them again.
void SetCurveWorkersForTesting(int workers, bool failStart = false, int stallMicros = 0);
// The curves that workers have built and handed over since the process started.
long CurveWorkersHandedOver();

}  // namespace wendle
