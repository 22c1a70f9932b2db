// Element records for the tests of the record edits and queries: lines, arcs, ellipses,
// polylines and texts with the attributes kAttr on layer 1.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"

namespace cad::dtb::testing {

// Builds records from plain geometry so that a test can state its input in one call, and reads
// results back for comparison. The builders set the element type first, then the geometry and, for
// lines and curves, kAttr. Points and ExpectLine go the other way, from a record to plain values.
inline const LinAttr kAttr{3, 7, 2, 0, 0, 0};

inline CQoDtbRecord Point(DPoint p) {
    CQoDtbRecord r;
    r.SetEtype(kEtypePoint);
    r.SetDtPoint(&p);
    r.SetLayNo(1);
    return r;
}

inline CQoDtbRecord Node() {
    CQoDtbRecord r;
    r.SetEtype(kEtypeNode);
    return r;
}

inline CQoDtbRecord Line(DPoint a, DPoint b, int tips = 0, int tipe = 0, int layer = 1) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeLine);
    const DtLine l{a, b};
    r.SetDtLine(&l);
    r.SetLineAttr(&kAttr);
    r.SetTip(tips, tipe);
    r.SetLayNo(layer);
    return r;
}

inline CQoDtbRecord Arc(const DtArc& a) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeArc);
    r.SetDtArc(&a);
    r.SetLineAttr(&kAttr);
    r.SetLayNo(1);
    return r;
}

inline CQoDtbRecord Ellipse(const DtEllipse& e) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeEllipse);
    r.SetDtEllipse(&e);
    r.SetLineAttr(&kAttr);
    r.SetLayNo(1);
    return r;
}

// Closing is a flag, not a repeated point: three points with closed true give a Count of 3 and
// kDtPolyClosed.
inline CQoDtbRecord Poly(std::vector<DPoint> pts, bool closed = false) {
    CQoDtbRecord r;
    r.SetEtype(kEtypePolyLine);
    const DtPolyLine pl{static_cast<std::int32_t>(pts.size()), pts.data(),
                        static_cast<std::uint16_t>(closed ? kDtPolyClosed : 0)};
    r.SetDtPolyLine(&pl);
    r.SetLineAttr(&kAttr);
    r.SetLayNo(1);
    return r;
}

// Sets neither a layer nor line attributes, so a test that depends on the layer has to set it
// itself.
inline CQoDtbRecord Text(const char* s, int styleNo = 0) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeChar);
    const DPoint base{1, 1};
    const ChrInfo info{4, 3, 0.5, 0, 0, 6, {}};
    r.SetDtChar(&base, &info, styleNo);
    r.SetDtCharString(s);
    return r;
}

inline std::vector<DPoint> Points(const CQoDtbRecord& r) {
    DtPolyLine pl;
    r.GetDtPolyLine(&pl);
    return std::vector<DPoint>(pl.Points, pl.Points + pl.Count);
}

inline void ExpectLine(const CQoDtbRecord& r, DtLine want) {
    // A record of another type ends this helper before GetDtLine is dereferenced; the calling test
    // goes on, with the failure recorded.
    ASSERT_EQ(r.GetEtype(), kEtypeLine);
    const DtLine l = *r.GetDtLine();
    EXPECT_NEAR(l.Start.x, want.Start.x, 1e-9);
    EXPECT_NEAR(l.Start.y, want.Start.y, 1e-9);
    EXPECT_NEAR(l.End.x, want.End.x, 1e-9);
    EXPECT_NEAR(l.End.y, want.End.y, 1e-9);
}

}  // namespace cad::dtb::testing
