// CQo2DNurbs: the kernel's front to the NURBS library qo2DNurbs, which may lie in the
// kernel's own folder (platform/family/qo2DNurbs/qo2DNurbs.h describes it). When the
// library loads and offers all 24 entries, each member hands its call to the library's
// entry of the same name on this object's fields; otherwise a local behaviour stands in
// that passes the given points through unchanged.
//
// IsEnable looks for the library once per process, and the library then stays loaded.
// An object is bound to the library when it is constructed: one made before the library
// was found (or without it) stays a local object for its whole life.
//
// Arrays handed out (MakePolyline, MakeBezeir, GetControlPoints, GetKnots, GetWeights)
// come from the run-time heap; the caller releases them with free.
#pragma once

#include <string>
#include <string_view>

#include "cad/kernel/calc/records.h"
#include "platform/family/qo2DNurbs/qo2DNurbs.h"
#include "platform/mfc/object.h"

namespace cad::geom {
struct NurbsEntries;
}

class CQo2DNurbs : public CObject {
    VT_DECLARE_DYNAMIC(CQo2DNurbs)

public:
    CQo2DNurbs();
    ~CQo2DNurbs() override;
    CQo2DNurbs(const CQo2DNurbs&) = delete;
    CQo2DNurbs& operator=(const CQo2DNurbs&) = delete;

    // 1 when the library is loaded and complete. The first call looks for it in the
    // kernel's folder; a missing or incomplete library gives 0 for good (an incomplete one
    // is released again).
    static int IsEnable();

    // Releases both arrays and clears both counts; the library's result, else 0.
    int DeleteContents();
    // Local: 0.
    int GetOrder() const;
    // Local: 0.
    static int IsCreateLine(int n, const DPoint* pts);
    // Local: 1.
    int IsSingleWeight();
    // Local: 1.
    int IsValidNurbs();
    // Local: a heap copy of the held points in *out and their count; 0 when none are held
    // or out is null.
    int MakePolyline(int n, DPoint** out);
    // Local: -1.
    int MakeBezeir(DPoint** pts, double** w);
    // Local: the point count (the points serve as control points).
    int PassPointsToControlPoints();
    // Local: holds a copy of the n points (none for n <= 0), the weights ignored; 1, or 0
    // with none held when memory runs out.
    int SetControlPoints(int n, const DPoint* pts, const double* w);
    // Local: ignored; 1.
    int SetKnots(int n, const double* k);
    // Sets the order field (also after the library's entry); the result is the previous
    // order, or the library's result.
    int SetOrder(int order);
    // Local: as SetControlPoints, the tangents ignored.
    int SetPassPoints(int n, const DPoint* pts, const DPoint* s, const DPoint* e);
    // Local: 0.
    int UpNurbsOrder(int n);
    // Local: -1, 0, 0, -1, -1.
    int GetControlPoints(DPoint** pts) const;
    int GetKnots(double** k) const;
    int GetTangentVector(DPoint* s, DPoint* e) const;
    int GetType() const;
    int GetWeights(double** w) const;

private:
    // Shared with the library, which sees exactly these fields.
    Qo2DNurbsFields m_fields;
    // The library's entries when the object was made with it, else null.
    const cad::geom::NurbsEntries* m_lib;
};

namespace cad::geom {

// The library file that the kernel at kernelPath loads in place of `libraryName`
// ("qo2DNurbs.dll"): the shared object of that name in the kernel's folder; a "#" that
// leads the kernel's file name (before or after its "lib") leads the library's name too.
// Empty when kernelPath has no folder.
std::string NurbsLibraryPath(std::string_view kernelPath, std::string_view libraryName);

namespace nurbs_testing {

// Back to "not tried", with the library looked for under `libraryName` from now on. A
// library loaded before stays loaded, and objects made with it keep using it.
void ResetLibrary(std::string_view libraryName);
// 0 not tried, 1 not found (or the kernel's path has no folder), 2 found incomplete and
// released, 33 loaded.
int LoadState();

}  // namespace nurbs_testing
}  // namespace cad::geom
