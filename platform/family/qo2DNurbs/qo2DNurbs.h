// qo2DNurbs: the plane NURBS library that the CAD kernel loads at run time, when it lies
// beside the kernel, for true rational B-spline curves: evaluation by de Boor's algorithm,
// interpolation through points with end tangents, order elevation, conversion to Bezier
// pieces, and the curve's control points, weights and knots.
//
// The kernel does not link the library. It looks up the 24 entries below by their plain
// names, in the order of Qo2DNurbsEntry, and calls them on the fields of its own curve
// object, which both sides share as Qo2DNurbsFields. Every array of the fields comes from
// the run-time heap (malloc): the kernel releases `points` and `second` with free before
// it calls the library's DeleteContents or Destroy, so the library keeps nothing else.
// Buffers handed to a caller (MakePolyline, MakeBezeir, GetControlPoints, GetKnots,
// GetWeights) are malloc copies that the caller releases with free. No entry throws.
//
// Curve model: an order k (degree k - 1) and either pass points (type 2, with end
// tangents, waiting for PassPointsToControlPoints) or control points with one weight each
// and a knot vector (type 1). Without knots of its own a control-point curve uses the
// clamped uniform knots on [0, 1]. A curve is valid for evaluation when it has control
// points, 2 <= k <= point count, knots of point count + k values that never decrease and
// span a non-empty range, and only positive finite weights.
#pragma once

#include <cstdint>

extern "C" {

// Laid out as the kernel's DPoint.
struct Qo2DNurbsPoint {
    double x;
    double y;
};

// The fields the kernel's curve object shares with the library, in this order.
struct Qo2DNurbsFields {
    std::int32_t type;            // 0 nothing, 1 control points, 2 pass points
    std::int32_t order;           // k; the kernel writes it after SetOrder
    std::int32_t pointCount;      // control or pass points in `points`
    std::int32_t secondCount;     // knots held in `second` after the weights
    Qo2DNurbsPoint* points;       // pointCount points
    double* second;               // pointCount weights, then secondCount knots
    Qo2DNurbsPoint startTangent;  // unit direction at the first pass point, or (0, 0)
    Qo2DNurbsPoint endTangent;    // unit direction at the last pass point, or (0, 0)
};

static_assert(sizeof(Qo2DNurbsPoint) == 16);
static_assert(sizeof(Qo2DNurbsFields) == 64);

// The entries' index in the kernel's table, and their exported names (kQo2DNurbsEntryNames).
enum Qo2DNurbsEntry {
    kQo2DNurbsCreate = 0,
    kQo2DNurbsDestroy,
    kQo2DNurbsClassTable,
    kQo2DNurbsDeleteContents,
    kQo2DNurbsGetOrder,
    kQo2DNurbsIsCreateLine,
    kQo2DNurbsIsSingleWeight,
    kQo2DNurbsIsEnable,
    kQo2DNurbsIsValidNurbs,
    kQo2DNurbsMakePolyline,
    kQo2DNurbsMakeBezeir,
    kQo2DNurbsPassPointsToControlPoints,
    kQo2DNurbsSetControlPoints,
    kQo2DNurbsSetKnots,
    kQo2DNurbsSetOrder,
    kQo2DNurbsSetPassPoints,
    kQo2DNurbsGetInstance,
    kQo2DNurbsInitInstance,
    kQo2DNurbsUpNurbsOrder,
    kQo2DNurbsGetControlPoints,
    kQo2DNurbsGetKnots,
    kQo2DNurbsGetTangentVector,
    kQo2DNurbsGetType,
    kQo2DNurbsGetWeights,
    kQo2DNurbsEntryCount
};

inline constexpr const char* kQo2DNurbsEntryNames[kQo2DNurbsEntryCount] = {
    "qo2DNurbs_Create",           "qo2DNurbs_Destroy",
    "qo2DNurbs_ClassTable",       "qo2DNurbs_DeleteContents",
    "qo2DNurbs_GetOrder",         "qo2DNurbs_IsCreateLine",
    "qo2DNurbs_IsSingleWeight",   "qo2DNurbs_IsEnable",
    "qo2DNurbs_IsValidNurbs",     "qo2DNurbs_MakePolyline",
    "qo2DNurbs_MakeBezeir",       "qo2DNurbs_PassPointsToControlPoints",
    "qo2DNurbs_SetControlPoints", "qo2DNurbs_SetKnots",
    "qo2DNurbs_SetOrder",         "qo2DNurbs_SetPassPoints",
    "qo2DNurbs_GetInstance",      "qo2DNurbs_InitInstance",
    "qo2DNurbs_UpNurbsOrder",     "qo2DNurbs_GetControlPoints",
    "qo2DNurbs_GetKnots",         "qo2DNurbs_GetTangentVector",
    "qo2DNurbs_GetType",          "qo2DNurbs_GetWeights",
};

// The library's table of its operations, exported as the data entry "qo2DNurbs_ClassTable":
// the layout size it was built for and the address of each entry in entry order (its own
// slot null).
struct Qo2DNurbsClassTable {
    std::int32_t fieldsSize;
    void* entries[kQo2DNurbsEntryCount];
};

// Clears the fields (the kernel has cleared them already).
void qo2DNurbs_Create(Qo2DNurbsFields* f);
// Releases what the fields still hold.
void qo2DNurbs_Destroy(Qo2DNurbsFields* f);
// Back to the empty curve: arrays released, type 0, tangents (0, 0); the order stays. 0.
int qo2DNurbs_DeleteContents(Qo2DNurbsFields* f);
int qo2DNurbs_GetOrder(const Qo2DNurbsFields* f);
// 1 when the n points lie on one straight line (each within 1e-6 of the line through the
// first point and the point farthest from it) and are not all one point, else 0.
int qo2DNurbs_IsCreateLine(int n, const Qo2DNurbsPoint* pts);
// 1 when every weight is the same (a polynomial curve) or nothing is held, else 0.
int qo2DNurbs_IsSingleWeight(const Qo2DNurbsFields* f);
// 1: the library computes true NURBS curves.
int qo2DNurbs_IsEnable();
// 1 when the curve can be evaluated (see the model above), else 0.
int qo2DNurbs_IsValidNurbs(const Qo2DNurbsFields* f);
// Samples the valid curve: its start, then n points (n < 1 counts as 1) evenly spaced in
// the parameter over each knot span of non-zero length, the last of them the span's end.
// *out receives the malloc buffer; the result is its point count, or 0 (*out null) for
// an invalid curve or when memory runs out.
int qo2DNurbs_MakePolyline(Qo2DNurbsFields* f, int n, Qo2DNurbsPoint** out);
// The curve as rational Bezier pieces of its degree d: a polygon of (pieces * d + 1)
// points, piece j having the points j*d .. j*d + d, and one weight per point in *w (when
// w is not null). Returns the point count, or -1 for an invalid curve or no memory.
int qo2DNurbs_MakeBezeir(const Qo2DNurbsFields* f, Qo2DNurbsPoint** pts, double** w);
// Interpolates the pass points: a curve of the current order through every pass point
// in order, leaving the first and arriving at the last along the end tangents (a missing
// tangent is taken from the parabola through the three points at that end, or the first
// or last leg), at chord-length parameters on [0, 1]; order 2 joins the points by
// straight pieces. The pass points become pointCount + 2 control points (order 2: the
// points themselves) with weight 1 and the curve's knots. Returns the control point count,
// or -1 (nothing changed) without pass points, with fewer than 2, with an order below 2
// or above the pass point count + 2, or when memory runs out.
int qo2DNurbs_PassPointsToControlPoints(Qo2DNurbsFields* f);
// Holds a copy of the n control points and their weights (null: all 1); the knots held
// before are kept. 1, or 0 (nothing held) for n <= 0 or no memory.
int qo2DNurbs_SetControlPoints(Qo2DNurbsFields* f, int n, const Qo2DNurbsPoint* pts,
                               const double* w);
// Holds a copy of the n knots; n <= 0 drops them (clamped uniform knots then serve).
// 1, or 0 (the old knots kept) for knots that decrease or are not finite, or no memory.
int qo2DNurbs_SetKnots(Qo2DNurbsFields* f, int n, const double* k);
// Sets the order; the previous one is the result.
int qo2DNurbs_SetOrder(Qo2DNurbsFields* f, int order);
// Holds a copy of the n pass points and the end tangents s and e (null or (0, 0): derive
// one), as unit directions. 1, or 0 (nothing held) for n <= 0 or no memory.
int qo2DNurbs_SetPassPoints(Qo2DNurbsFields* f, int n, const Qo2DNurbsPoint* pts,
                            const Qo2DNurbsPoint* s, const Qo2DNurbsPoint* e);
// The library's module: an address inside it.
void* qo2DNurbs_GetInstance();
// Nothing to prepare: 1.
int qo2DNurbs_InitInstance();
// Raises the order of the valid curve by n without changing its shape; the new curve is
// held as its Bezier pieces joined at knots of full multiplicity. Returns the new order,
// or 0 (nothing changed) for n <= 0, an invalid curve or no memory.
int qo2DNurbs_UpNurbsOrder(Qo2DNurbsFields* f, int n);
// Malloc copies of the control points, the knots in use (the clamped uniform ones when
// none are held) and the weights; each returns its count, or -1 (GetKnots 0) with
// nothing written when the curve has no control points.
int qo2DNurbs_GetControlPoints(const Qo2DNurbsFields* f, Qo2DNurbsPoint** pts);
int qo2DNurbs_GetKnots(const Qo2DNurbsFields* f, double** k);
// The end tangents held (unit, or (0, 0)); null outputs are skipped. 1 when either is
// non-zero, else 0.
int qo2DNurbs_GetTangentVector(const Qo2DNurbsFields* f, Qo2DNurbsPoint* s, Qo2DNurbsPoint* e);
// 0 nothing, 1 control points, 2 pass points.
int qo2DNurbs_GetType(const Qo2DNurbsFields* f);
int qo2DNurbs_GetWeights(const Qo2DNurbsFields* f, double** w);

extern const Qo2DNurbsClassTable qo2DNurbs_ClassTable;

}  // extern "C"
