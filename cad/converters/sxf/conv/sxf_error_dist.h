// The kernel's distance tolerance as it was when the guard was made, back on every way
// out of the scope, thrown or not. The readers that narrow or widen it for their geometry
// hold one.
#pragma once

#include "cad/kernel/calc/tolerance.h"

class ErrorDistGuard {
public:
    ErrorDistGuard() : m_saved(qoCalErrDistGet()) {}
    ~ErrorDistGuard() { qoCalErrDistSet(m_saved); }
    ErrorDistGuard(const ErrorDistGuard&) = delete;
    ErrorDistGuard& operator=(const ErrorDistGuard&) = delete;

    double Saved() const { return m_saved; }
    // The saved value back now; the guard restores it again at the end.
    void Restore() const { qoCalErrDistSet(m_saved); }

private:
    double m_saved;
};
