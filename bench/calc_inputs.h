// Varied inputs of the calculation benchmarks: values near the error distance, points,
// lines and arcs of radius 1 to 11 with spans up to a full turn.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "cad/kernel/calc/records.h"

namespace vtbench {

inline constexpr int kInputs = 1024;  // a power of two: the index wraps with a mask

struct Inputs {
    std::vector<double> values;
    std::vector<DPoint> points;
    std::vector<DtLine> lines;
    std::vector<DtArc> arcs;
};

// Made once, from the seed 42.
inline const Inputs& CalcInputs() {
    static const Inputs data = [] {
        Inputs in;
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> u(-10, 10);
        std::uniform_real_distribution<double> angle(0, 360);
        for (int i = 0; i < kInputs; ++i) {
            in.values.push_back(u(rng) * 1e-6);
            in.points.push_back(DPoint{u(rng), u(rng)});
            in.lines.push_back(DtLine{{u(rng), u(rng)}, {u(rng), u(rng)}});
            DtArc a{};
            a.Center = DPoint{u(rng), u(rng)};
            a.R = 1 + std::abs(u(rng));
            a.As = angle(rng);
            a.Ae = a.As + angle(rng);
            in.arcs.push_back(a);
        }
        return in;
    }();
    return data;
}

}  // namespace vtbench
