// The error distance and the huge radius, and the comparisons that every geometric
// routine of the CAD side makes against them.
//
// The error distance is a length in drawing units (1e-6 until changed). It lives as an
// atomic process-wide default plus a per-thread override: `CQoErrorDist` installs the
// override for its scope, and `qoCalErrDistSet` writes the value the calling thread
// currently sees (its override while one is active, else the process default). So one
// thread sees exactly one error distance, as the single-threaded kernel did, and a scope
// on a worker thread never changes the tolerance of another thread. A worker that must
// compute like its creator opens a `CQoErrorDist` with the creator's `qoCalErrDistGet()`.
//
// The predicates are inline for the kernel's own callers (they run in every inner loop)
// and are also exported under their plain names for the libraries that import them.
// Every predicate returns exactly 1 or 0; comparisons are strict; a NaN gives 0.
#pragma once

#include <atomic>
#include <cmath>

#include "cad/kernel/calc/records.h"

namespace cad::calc::detail {

struct ThreadErrorDistance {
    double value;
    bool active;
};

extern std::atomic<double> processErrorDistance;
extern std::atomic<double> processHugeRadius;
// The default model: the kernel library is opened at run time by the programs that draw
// through it, and a library opened so has no static room for its thread-locals.
extern constinit thread_local ThreadErrorDistance threadErrorDistance;

inline double CurrentErrorDistance() noexcept {
    const ThreadErrorDistance& t = threadErrorDistance;
    return t.active ? t.value : processErrorDistance.load(std::memory_order_relaxed);
}

// pi as the kernel writes it for every degree conversion.
inline constexpr double kPi = 3.141592653589793;

}  // namespace cad::calc::detail

extern "C" {

void qoCalErrDistSet(double d) noexcept;
void qoCalHugeRadiusSet(double r) noexcept;

inline double qoCalErrDistGet() noexcept {
    return cad::calc::detail::CurrentErrorDistance();
}
inline double qoCalHugeRadiusGet() noexcept {
    return cad::calc::detail::processHugeRadius.load(std::memory_order_relaxed);
}

inline int ZERO(double v) noexcept {
    return std::fabs(v) < qoCalErrDistGet() ? 1 : 0;
}
inline int ZEROOVER(double v) noexcept {
    return v > -qoCalErrDistGet() ? 1 : 0;
}
inline int ZEROUNDER(double v) noexcept {
    return v < qoCalErrDistGet() ? 1 : 0;
}
inline int ZEROGR(double v) noexcept {
    return v > qoCalErrDistGet() ? 1 : 0;
}
inline int ZEROSM(double v) noexcept {
    return v < -qoCalErrDistGet() ? 1 : 0;
}

// Relative equality of two scale factors (1e-6, independent of the error distance); a
// zero factor equals only an exact zero.
inline int EQSCALE(double a, double b) noexcept {
    if (a == 0.0 || b == 0.0) return a == b ? 1 : 0;
    return std::fabs(1.0 - a / b) < 0.000001 ? 1 : 0;
}

// Angular tolerance in degrees at radius r: asin(e / r); the error distance itself, taken
// as degrees, at or below the small-radius limit 0.001 and below e.
inline double EPD(double r) noexcept {
    const double e = qoCalErrDistGet();
    if (r <= 0.001 || r < e) return e;
    return std::asin(e / r) * 180.0 / cad::calc::detail::kPi;
}

// v inside the range between a and b (either order): widened by e at both ends when
// inclusive is nonzero, narrowed by e otherwise.
inline int RANGEIN(double a, double v, double b, int inclusive) noexcept {
    const double e = qoCalErrDistGet();
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    if (inclusive != 0) return (lo - e < v && v < hi + e) ? 1 : 0;
    return (lo + e < v && v < hi - e) ? 1 : 0;
}
// The complement of RANGEIN with the flag inverted, written as comparisons so that a NaN
// gives 0 here too: a nonzero flag counts a value within e of an end as outside.
inline int RANGEOUT(double a, double v, double b, int inclusive) noexcept {
    const double e = qoCalErrDistGet();
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    if (inclusive != 0) return (v <= lo + e || v >= hi - e) ? 1 : 0;
    return (v <= lo - e || v >= hi + e) ? 1 : 0;
}

int IsHugeArc(double r) noexcept;

}  // extern "C"

// Overrides the error distance of the calling thread for the object's life and restores
// the value that was current at construction when it ends. Copies restore the same value.
class CQoErrorDist {
public:
    explicit CQoErrorDist(double d) noexcept;
    ~CQoErrorDist();
    CQoErrorDist(const CQoErrorDist&) = default;
    CQoErrorDist& operator=(const CQoErrorDist&) = default;

private:
    double m_saved;
    bool m_savedWasOverride;  // the thread had an override of its own before this scope
};

// Widens the caller's rectangle by the error distance in force at construction (shrinks
// it when shrink is nonzero, without normalising) and puts the original back at the end.
class CQoRectMargin {
public:
    CQoRectMargin(DRect* rect, int shrink) noexcept;
    ~CQoRectMargin() { *m_target = m_saved; }
    CQoRectMargin(const CQoRectMargin&) = default;
    CQoRectMargin& operator=(const CQoRectMargin&) = default;

private:
    DRect* m_target;
    DRect m_saved;
};
