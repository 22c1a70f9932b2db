// Values that the automation tests pass as arguments.
#pragma once

#include "platform/com/variant.h"

namespace aut_testing {

inline platform::com::VARIANT None() {
    platform::com::VARIANT x;
    platform::com::VariantInit(&x);
    return x;
}
inline platform::com::VARIANT I4(std::int32_t v) {
    platform::com::VARIANT x = None();
    x.vt = platform::com::VT_I4;
    x.lVal = v;
    return x;
}
inline platform::com::VARIANT R8(double v) {
    platform::com::VARIANT x = None();
    x.vt = platform::com::VT_R8;
    x.dblVal = v;
    return x;
}

}  // namespace aut_testing
