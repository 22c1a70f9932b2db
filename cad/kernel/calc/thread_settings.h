// What a thread working for another takes over from it, so that it computes as the other
// would: the error distance and the floating-point modes of the SSE control word (not the
// flags raised). The curve workers and the record writer of a PDF read and the threads of
// a walk over a store's cells all hold them for their work.
#pragma once

#include <xmmintrin.h>

#include "cad/kernel/calc/tolerance.h"

// The exception flags of the SSE control word.
inline constexpr unsigned kQoCsrFlags = 0x3F;

struct CQoThreadSettings {
    double errorDistance = 0;
    unsigned csr = 0;
    // Those of the calling thread.
    static CQoThreadSettings OfThisThread() noexcept { return {qoCalErrDistGet(), _mm_getcsr() & ~kQoCsrFlags}; }
};

// Holds thread settings on the calling thread for the life of the object. Without `raised`
// the thread keeps the flags it had raised and loses those of the work; with it the work
// starts with none raised, and the flags it raises are put there at the end, for the
// thread it worked for to raise.
class CQoThreadSettingsScope {
public:
    explicit CQoThreadSettingsScope(const CQoThreadSettings& settings, unsigned* raised = nullptr)
        : m_tolerance(settings.errorDistance), m_savedCsr(_mm_getcsr()), m_raised(raised) {
        if (raised != nullptr)
            _mm_setcsr(settings.csr);
        else if ((m_savedCsr & ~kQoCsrFlags) != settings.csr)
            _mm_setcsr(settings.csr | (m_savedCsr & kQoCsrFlags));
    }
    ~CQoThreadSettingsScope() {
        if (m_raised != nullptr) *m_raised = _mm_getcsr() & kQoCsrFlags;
        _mm_setcsr(m_savedCsr);
    }
    CQoThreadSettingsScope(const CQoThreadSettingsScope&) = delete;
    CQoThreadSettingsScope& operator=(const CQoThreadSettingsScope&) = delete;

private:
    CQoErrorDist m_tolerance;
    unsigned m_savedCsr;
    unsigned* m_raised;
};
