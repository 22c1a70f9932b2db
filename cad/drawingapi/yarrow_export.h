// How every exported function runs: the start-up once, the floating-point unit in its
// default state (so that the kernels compute with masked exceptions whatever the caller's
// control word is), and no exception past the boundary.
#pragma once

#include <cfenv>

#include "cad/drawingapi/yarrow_state.h"

#define YARROW_EXPORT extern "C"

namespace yarrow {

enum class Fpu { Reset, Keep };

template <class R, class F>
R Run(R fallback, F&& body, Fpu fpu = Fpu::Reset) noexcept {
    try {
        if (fpu == Fpu::Reset) std::fesetenv(FE_DFL_ENV);
        EnsureStarted();
        return body();
    } catch (...) {
        return fallback;
    }
}

}  // namespace yarrow
