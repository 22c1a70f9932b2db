// The flat geometric calculation library of the CAD kernel: tolerances, angles, arcs from
// constraints, crossings, positions, distances, extents, offsets, binding, rectangles and
// transforms.
#pragma once

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/binding.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/circles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/division.h"
#include "cad/kernel/calc/ellipse_crossings.h"
#include "cad/kernel/calc/ellipse_distances.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/numbers.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/polylines.h"
#include "cad/kernel/calc/polynomials.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/rounding.h"
#include "cad/kernel/calc/tangents.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
