// The B-spline basis by the Cox-de Boor recurrence, shared by the NURBS library and the
// kernel's own spline sampling (inline: the kernel does not link the library).
#pragma once

namespace qo2DNurbs {

// The values n[0] .. n[p] of the basis functions N(s - p) .. N(s) of degree p at t, for
// knots u with u[s] <= t < u[s + 1]; a term over an empty knot interval is left out.
// left and right are scratch of p + 1 values each.
inline void BasisValues(const double* u, int s, double t, int p, double* n, double* left,
                        double* right) noexcept {
    n[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - u[s + 1 - j];
        right[j] = u[s + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double denom = right[r + 1] + left[j - r];
            const double temp = denom != 0.0 ? n[r] / denom : 0.0;
            n[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        n[j] = saved;
    }
}

}  // namespace qo2DNurbs
