// The curves of one stroked path flattened on worker threads while the reading thread writes
// the records before them. The reading thread takes every polyline back in the order of the
// curves; a curve that no worker has begun it flattens itself, and one whose worker lags
// behind it flattens again rather than wait long. A polyline is the same doubles on any
// thread: the worker takes the reading thread's error distance and floating-point modes.
//
// Workers run only where the process has cores to spare: more than one core in its
// affinity, a load average that leaves a core free, and workers that kept pace with the
// reading thread of late. Otherwise, or when no thread can be started, everything is
// flattened inline, as without workers.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/kernel/calc/records.h"

class CDtPolyLine;

namespace wendle {

// The number of workers that a batch offered now would reach; 0: flatten inline.
int CurveWorkersFree();

class CurveBatch {
public:
    // Room for `curves` curves, each generated as CQoCurveRec::GenerateSplinePolyline with
    // this type, flags and pitch.
    CurveBatch(int curves, int type, std::uint32_t flags, double pitch);
    // Withdraws the curves no worker has begun; never waits for a worker.
    ~CurveBatch();
    CurveBatch(const CurveBatch&) = delete;
    CurveBatch& operator=(const CurveBatch&) = delete;

    // The next curve's control points (copied).
    void Add(int count, const DPoint* points);
    // Hands the curves after the first to the workers, when there are any.
    void Offer();
    // The polyline of curve i (0-based, in the order added); valid while the batch lives.
    const CDtPolyLine& Take(int i);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    bool m_offered = false;
};

// For tests. workers: -1 as the machine allows (the default), 0 none, n that many whatever
// the load and the lag; failStart: starting a worker thread fails; stallMicros: a worker
// waits this long after claiming a curve, so the reading thread finds it lagging. Stops the
// running workers; the next batch starts them again.
void SetCurveWorkersForTesting(int workers, bool failStart = false, int stallMicros = 0);
// The curves that workers have flattened and handed over since the process started.
long CurveWorkersHandedOver();

}  // namespace wendle
