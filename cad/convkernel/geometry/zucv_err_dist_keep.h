// CErrDistKeep: for its lifetime the calling thread's kernel error distance is the given
// value, so that ZERO and every kernel geometry call made meanwhile use it; the value
// found at construction is back when the scope ends (also on unwinding). Other threads
// keep their own error distance. Only ever a local variable; nested scopes restore in
// reverse order.
#pragma once

#include "cad/kernel/calc/tolerance.h"
#include "platform/mfc/object.h"

class CErrDistKeep : public CObject {
public:
    explicit CErrDistKeep(double errorDistance) : m_saved(qoCalErrDistGet()), m_scope(errorDistance) {}
    CErrDistKeep(const CErrDistKeep&) = delete;
    CErrDistKeep& operator=(const CErrDistKeep&) = delete;

private:
    double m_saved;
    CQoErrorDist m_scope;  // the thread's own override; restores m_saved when it ends
};

// The fine slack that absorbs rounding in the converter kernel's geometry checks.
inline constexpr double kZuCvFineSlack = 1e-6;
