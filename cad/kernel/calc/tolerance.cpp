/*
 * Keeps the error distance and the huge radius, and provides the setters and scope objects that
 * change them. Readers take the thread's override while it is active and the process default
 * otherwise; qoCalErrDistSet writes to whichever of the two the calling thread is reading.
 * CQoErrorDist switches the override on and puts the earlier state back, and CQoRectMargin does
 * the same for a rectangle. A few integer divisor helpers stand beside them.
 */
#include "cad/kernel/calc/tolerance.h"

#include "cad/kernel/calc/numbers.h"
#include "cad/kernel/calc/trig.h"

namespace cad::calc::detail {

std::atomic<double> processErrorDistance{0.000001};
std::atomic<double> processHugeRadius{100000000.0};
// Starts inactive, so a new thread reads the process default until it opens a scope of its own.
constinit thread_local ThreadErrorDistance threadErrorDistance{0.0, false};

}  // namespace cad::calc::detail

namespace {

using cad::calc::detail::threadErrorDistance;

// The inline predicates are also plain exported functions: these references make the
// library carry one out-of-line copy of each for the libraries that import them by name.
[[gnu::used]] const void* const kExportedInlines[] = {
    reinterpret_cast<const void*>(&qoCalErrDistGet),
    reinterpret_cast<const void*>(&qoCalHugeRadiusGet),
    reinterpret_cast<const void*>(&ZERO),
    reinterpret_cast<const void*>(&ZEROOVER),
    reinterpret_cast<const void*>(&ZEROUNDER),
    reinterpret_cast<const void*>(&ZEROGR),
    reinterpret_cast<const void*>(&ZEROSM),
    reinterpret_cast<const void*>(&EQSCALE),
    reinterpret_cast<const void*>(&EPD),
    reinterpret_cast<const void*>(&RANGEIN),
    reinterpret_cast<const void*>(&RANGEOUT),
    reinterpret_cast<const void*>(&sind),
    reinterpret_cast<const void*>(&cosd),
    reinterpret_cast<const void*>(&tand),
    reinterpret_cast<const void*>(&asind),
    reinterpret_cast<const void*>(&acosd),
    reinterpret_cast<const void*>(&atand),
    reinterpret_cast<const void*>(&atan2d),
};

}  // namespace

extern "C" {

void qoCalErrDistSet(double d) noexcept {
    // A value written to the override is lost when the enclosing CQoErrorDist ends.
    if (threadErrorDistance.active) {
        threadErrorDistance.value = d;
    } else {
        cad::calc::detail::processErrorDistance.store(d, std::memory_order_relaxed);
    }
}

void qoCalHugeRadiusSet(double r) noexcept {
    cad::calc::detail::processHugeRadius.store(r, std::memory_order_relaxed);
}

int IsHugeArc(double r) noexcept {
    const double h = qoCalHugeRadiusGet();
    const double e = qoCalErrDistGet();
    // A limit within the error distance of 0 switches the test off. At the default limit of 1e8, a
    // radius of 1e8 gives 0 and 100000001 gives 1.
    return (std::fabs(h) >= e && r >= h && std::fabs(r - h) >= e) ? 1 : 0;
}

unsigned gcd(unsigned a, unsigned b) noexcept {
    // Euclid's algorithm: 12, 18 becomes 18, 12, then 12, 6, then 6, 0. With b = 0 it returns a,
    // so gcd(0, 0) is 0.
    while (b != 0) {
        const unsigned t = a % b;
        a = b;
        b = t;
    }
    return a;
}

unsigned lcm(unsigned a, unsigned b) noexcept {
    const unsigned g = gcd(a, b);
    // g is 0 just when both arguments are 0; the check keeps that case from dividing by zero.
    return g == 0 ? 0 : (a * b) / g;
}

int ngcd(int count, const int values[]) noexcept {
    // Read before the loop, so count must be at least 1.
    int result = values[0];
    for (int i = 1; i < count; ++i) {
        result =
            static_cast<int>(gcd(static_cast<unsigned>(values[i]), static_cast<unsigned>(result)));
    }
    return result;
}

}  // extern "C"

CQoErrorDist::CQoErrorDist(double d) noexcept
    : m_saved(qoCalErrDistGet()), m_savedWasOverride(threadErrorDistance.active) {
    // The initialisers above have already read the old value and flag; writing earlier would save
    // the new ones. The override belongs to the calling thread, so the object must also be
    // destroyed there.
    threadErrorDistance.value = d;
    threadErrorDistance.active = true;
}

CQoErrorDist::~CQoErrorDist() {
    // Back to the value current at construction: the thread's own override when it had
    // one, else the process default, which this thread has not written in between.
    if (m_savedWasOverride) {
        threadErrorDistance.value = m_saved;
        threadErrorDistance.active = true;
    } else {
        threadErrorDistance.active = false;
    }
}

// The copy is taken before the edges move. The destructor writes it back whole, so the rectangle
// must outlive this object, and changes made to it meanwhile are dropped.
CQoRectMargin::CQoRectMargin(DRect* rect, int shrink) noexcept : m_target(rect), m_saved(*rect) {
    const double m = shrink != 0 ? -qoCalErrDistGet() : qoCalErrDistGet();
    rect->Min.x -= m;
    rect->Min.y -= m;
    rect->Max.x += m;
    rect->Max.y += m;
}
