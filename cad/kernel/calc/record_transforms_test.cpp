/*
 * Checks the record transforms in two ways: against small hand-worked records, and against the
 * outlines of real parts. Builders make a record of one kind, a test transforms it in place, and
 * the fields or the points sampled from it are compared with the wanted ones. For the parts, the
 * wanted points come from mapping the record's points through a plain point function instead of
 * the kernel's transform. They must be taken before the transform runs, because it overwrites the
 * record, and a polyline's points are overwritten too although they live outside it.
 */
#include "cad/kernel/calc/record_transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/test_records.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transform_reference.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/geom/arc_line_shapes_testing.h"

namespace {

using cad::calc::testing::ExpectSamePoints;
using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;
using cad::calc::testing::Mapped;
using cad::calc::testing::PointMap;
using cad::calc::testing::Reflection;
using cad::calc::testing::Rotation;
using cad::calc::testing::Scaling;
using cad::calc::testing::Travel;
using cad::geom::testing::LoadArcLineShapes;

// Fills only the common part. The caller must then fill the member of Kind that belongs to etype,
// since the transforms pick the member by Rec.Etype alone.
DtbRecord Record(std::uint16_t etype) {
    DtbRecord r{};
    r.Rec.Etype = etype;
    r.Rec.LayNo = 3;
    return r;
}

DtbRecord ArcRecord(const DtArc& a) {
    DtbRecord r = Record(kEtypeArc);
    // A nonzero pen serves as a marker: the uneven zoom test reads it back through the ellipse
    // member to show that the attributes survive the change of kind.
    r.Kind.Arc.Attr.Pen = 5;
    r.Kind.Arc.Arc = a;
    return r;
}

DtbRecord EllipseRecord(const DtEllipse& e) {
    DtbRecord r = Record(kEtypeEllipse);
    r.Kind.Ellipse.Attr.Pen = 5;
    r.Kind.Ellipse.Ellipse = e;
    return r;
}

// The sizes are Height 4, Width 3, Space 0.5, Slant 15 and LineSpace 6, which the zoom table below
// multiplies out. Option decides which factor Space and LineSpace follow. StyleNo is nonzero so
// that clearing it can be seen.
DtbRecord TextRecord(double slope, std::uint8_t option = 0) {
    DtbRecord r = Record(kEtypeChar);
    DtbRecChar& t = r.Kind.Char;
    t.Base = {10, 20};
    t.Info = ChrInfo{4, 3, 0.5, slope, 15, 6, {}};
    t.Info.Attr.Option = option;
    t.StyleNo = 7;
    return r;
}

// The record only refers to the vector's storage, so points must outlive the record and must not
// grow or be reassigned while it is in use. A transform of the record changes the vector's
// elements.
DtbRecord PolyRecord(std::vector<DPoint>& points) {
    DtbRecord r = Record(kEtypePolyLine);
    r.Kind.PolyLine.PolyLine = {static_cast<std::int32_t>(points.size()), points.data(), 0};
    DRect rect;
    qoComPointArrayMnx(points.data(), static_cast<std::uint32_t>(points.size()), &rect);
    r.Kind.PolyLine.Rect = rect;
    return r;
}

// The value made of the line and arc kinds together shows that kinds are compared as whole values
// and not tested as bits.
TEST(RecordTransforms, OtherKindsAreLeftAlone) {
    const DPoint ofs{1, 2};
    const DtLine axis{{0, 0}, {0, 1}};
    for (std::uint16_t etype :
         {kEtypeAttr, kEtypeNode, std::uint16_t(kEtypeLine | kEtypeArc), std::uint16_t(0)}) {
        DtbRecord r = Record(etype);
        // The pattern makes a stray write to the kind's data show up in the byte comparison, which
        // zeros could hide if a transform wrote zeros.
        for (auto& b : r.Kind.Bytes) b = 0x5A;
        const DtbRecord before = r;
        EXPECT_EQ(qoPrllDtbRecord(&ofs, &r), 0) << etype;
        EXPECT_EQ(qoRoteDtbRecord(&ofs, 30, &r), 0) << etype;
        EXPECT_EQ(qoZoomDtbRecord(&ofs, &ofs, 1, &r), 0) << etype;
        EXPECT_EQ(qoMirrDtbRecord(&axis, &r, 4), 0) << etype;
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << etype;
    }
}

// Radius 2 zoomed by (2, 3) gives radii 4 and 6 about (2, 3). The second zoom by (1.5, 1) makes
// both radii 6 and the centre (3, 3), so the record returns to an arc. Rl stays the radius along x
// even while it is the shorter one, so Rl cannot be taken for the longer radius.
TEST(RecordTransforms, UnevenZoomTurnsAnArcIntoAnEllipseAndBack) {
    const DPoint base{0, 0};
    // 0x0100 is none of the direction, full or area bits; it must pass unchanged through both
    // changes of kind.
    DtbRecord r = ArcRecord(MakeArc({1, 1}, 2, 10, 80, 0x0100));
    const DPoint f1{2, 3};
    EXPECT_EQ(qoZoomDtbRecord(&base, &f1, 0, &r), 1);
    ASSERT_EQ(r.Rec.Etype, kEtypeEllipse);
    const DtEllipse e = r.Kind.Ellipse.Ellipse;
    EXPECT_DOUBLE_EQ(e.Rl, 4);
    EXPECT_DOUBLE_EQ(e.Rs, 6);
    EXPECT_DOUBLE_EQ(e.Angle, 0);
    EXPECT_DOUBLE_EQ(e.Center.x, 2);
    EXPECT_DOUBLE_EQ(e.Center.y, 3);
    EXPECT_EQ(e.Condition, 0x0100);
    EXPECT_EQ(r.Kind.Ellipse.Attr.Pen, 5);

    const DPoint f2{1.5, 1};
    EXPECT_EQ(qoZoomDtbRecord(&base, &f2, 0, &r), 1);
    ASSERT_EQ(r.Rec.Etype, kEtypeArc);
    const DtArc a = r.Kind.Arc.Arc;
    EXPECT_DOUBLE_EQ(a.R, 6);
    EXPECT_DOUBLE_EQ(a.Center.x, 3);
    EXPECT_DOUBLE_EQ(a.Center.y, 3);
    EXPECT_EQ(a.Condition, 0x0100);
    // The arc's tips are the doubly zoomed tips of the original.
    const std::vector<DPoint> want =
        Mapped(Travel(MakeArc({1, 1}, 2, 10, 80)), Scaling(base, {3, 3}));
    ExpectSamePoints(Travel(a), want, 1e-9, 0);

    // Even factors keep an arc an arc.
    DtbRecord even = ArcRecord(MakeArc({1, 1}, 2, 10, 80));
    const DPoint f3{2, 2};
    qoZoomDtbRecord(&base, &f3, 0, &even);
    EXPECT_EQ(even.Rec.Etype, kEtypeArc);
    EXPECT_DOUBLE_EQ(even.Kind.Arc.Arc.R, 4);
}

// One negative factor is a reflection: it reverses the direction of travel, so the clockwise bit
// toggles and an angle of 0 becomes 180. Two negative factors amount to half a turn: 30 becomes
// 210, while the direction and the angles in the ellipse's own frame stay as they were.
TEST(RecordTransforms, EllipseZoomFlips) {
    struct Case {
        double angle;
        DPoint f;
        double wantAngle;
        bool toggled;
    };
    for (const Case& c : {Case{0, {-1, 1}, 180, true}, Case{30, {-1, -1}, 210, false}}) {
        DtbRecord r = EllipseRecord(MakeEllipse({0, 0}, 4, 2, c.angle, 20, 100));
        qoZoomDtbRecord(nullptr, &c.f, 0, &r);
        const DtEllipse e = r.Kind.Ellipse.Ellipse;
        EXPECT_NEAR(e.Angle, c.wantAngle, 1e-12) << c.angle;
        EXPECT_EQ((e.Condition & kDtClockwise) != 0, c.toggled) << c.angle;
        if (!c.toggled) {
            EXPECT_DOUBLE_EQ(e.As, 20);
            EXPECT_DOUBLE_EQ(e.Ae, 100);
        }
    }
}

TEST(RecordTransforms, PolylineRectangleFollowsThePoints) {
    std::vector<DPoint> pts{{1, 1}, {4, 2}, {3, 5}};
    DtbRecord r = PolyRecord(pts);
    const DPoint f{-1, 1};
    EXPECT_EQ(qoZoomDtbRecord(nullptr, &f, 0, &r), 1);
    const DRect rect = r.Kind.PolyLine.Rect;
    EXPECT_EQ(rect.Min.x, -4);
    EXPECT_EQ(rect.Max.x, -1);
    EXPECT_EQ(rect.Min.y, 1);
    EXPECT_EQ(rect.Max.y, 5);
    EXPECT_EQ(pts[1].x, -4);  // changed in place through the record's pointer

    const DPoint centre{0, 0};
    qoRoteDtbRecord(&centre, 90, &r);
    EXPECT_NEAR(r.Kind.PolyLine.Rect.Min.x, -5, 1e-12);
    EXPECT_NEAR(r.Kind.PolyLine.Rect.Max.y, -1, 1e-12);
}

TEST(RecordTransforms, PointArrayExtents) {
    const DPoint pts[] = {{2, -1}, {-3, 4}, {0, 0}};
    // Starts with a box that none of the points reach, so the expected extents show that old
    // contents are discarded instead of being grown.
    DRect r{{9, 9}, {9, 9}};
    EXPECT_EQ(qoComPointArrayMnx(pts, 3, &r), 1);
    EXPECT_EQ(r.Min.x, -3);
    EXPECT_EQ(r.Min.y, -1);
    EXPECT_EQ(r.Max.x, 2);
    EXPECT_EQ(r.Max.y, 4);
    EXPECT_EQ(qoComPointArrayMnx(pts, 0, &r), 0);
    EXPECT_LT(r.Max.x, r.Min.x);  // empty
}

// 350 + 20 = 370 reduces to 10 and 0 + 360 to 0, but -30 - 330 = -360 ends at 360, so callers must
// accept 360 as well as 0 for level text. The base point turns about the centre independently of
// the slope.
TEST(RecordTransforms, TextRotationReducesTheSlopeByWholeTurns) {
    struct Case {
        double slope, angle, want;
    };
    const DPoint centre{10, 0};
    for (const Case& c :
         {Case{350, 20, 10}, Case{-30, -330, 360}, Case{0, 360, 0}, Case{90, 45, 135}}) {
        DtbRecord r = TextRecord(c.slope);
        EXPECT_EQ(qoRoteDtbRecord(&centre, c.angle, &r), 1);
        EXPECT_DOUBLE_EQ(r.Kind.Char.Info.Slope, c.want) << c.slope << " " << c.angle;
        const DPoint want = Rotation(centre, c.angle)({10, 20});
        EXPECT_NEAR(r.Kind.Char.Base.x, want.x, 1e-12);
        EXPECT_NEAR(r.Kind.Char.Base.y, want.y, 1e-12);
    }
}

// For level text, height takes the y factor and width the x factor: 4 * 3 = 12 and 3 * 2 = 6. At
// slope 90 or 270 the text's axes are exchanged, giving 4 * 2 = 8 and 3 * 3 = 9. With option 0,
// Space follows the width and LineSpace the height; option 1 exchanges them, so level text gets
// 0.5 * 3 = 1.5 and 6 * 2 = 12.
TEST(RecordTransforms, TextZoomWithAndWithoutTheTextFlag) {
    struct Case {
        double slope;
        std::uint8_t option;
        int flag;
        double height, width, space, lineSpace, wantSlope;
    };
    // Height 4, Width 3, Space 0.5, LineSpace 6, zoomed by (2, 3).
    const Case cases[] = {
        {0, 0, 1, 12, 6, 1, 18, 0},     {0, 1, 1, 12, 6, 1.5, 12, 0},
        {180, 0, 1, 12, 6, 1, 18, 180}, {90, 0, 1, 8, 9, 1.5, 12, 90},
        {270, 1, 1, 8, 9, 1, 18, 270},  {0, 0, 0, 4, 3, 0.5, 6, 0},
    };
    const DPoint base{0, 0};
    const DPoint f{2, 3};
    for (const Case& c : cases) {
        DtbRecord r = TextRecord(c.slope, c.option);
        EXPECT_EQ(qoZoomDtbRecord(&base, &f, c.flag, &r), 1);
        const DtbRecChar& t = r.Kind.Char;
        const ChrInfo info = t.Info;
        EXPECT_DOUBLE_EQ(info.Height, c.height) << c.slope << " " << int(c.option);
        EXPECT_DOUBLE_EQ(info.Width, c.width) << c.slope;
        EXPECT_DOUBLE_EQ(info.Space, c.space) << c.slope << " " << int(c.option);
        EXPECT_DOUBLE_EQ(info.LineSpace, c.lineSpace) << c.slope << " " << int(c.option);
        EXPECT_DOUBLE_EQ(info.Slope, c.wantSlope);
        EXPECT_DOUBLE_EQ(info.Slant, 15);
        // With the flag at 0 the sizes and the style number stay, yet the base point checked next
        // is zoomed in both cases.
        EXPECT_EQ(t.StyleNo, c.flag ? 0 : 7);
        EXPECT_DOUBLE_EQ(t.Base.x, 20);
        EXPECT_DOUBLE_EQ(t.Base.y, 60);
    }
}

// An oblique text keeps the outline of its zoomed box: the zoomed base line gives the
// width and direction, the zoomed top corner's distance from it the height.
TEST(RecordTransforms, ObliqueTextZoomFollowsItsOutline) {
    // Height 2, Width 1, Slope 45, zoomed by (2, 1). The base vector (0.707, 0.707) becomes
    // (1.414, 0.707), which gives a width of about 1.581 and a slope of about 26.57. The height
    // follows from the area as 4 / 1.581, about 2.53.
    ChrInfo info{2, 1, 0.2, 45, 0, 3, {}};
    const DPoint f{2, 1};
    qoZoomCharInfo(&f, &info);
    const double slope = std::atan2(std::sin(M_PI / 4), 2 * std::cos(M_PI / 4)) * 180 / M_PI;
    EXPECT_NEAR(info.Slope, slope, 1e-12);
    const double w = std::hypot(2 * std::cos(M_PI / 4), std::sin(M_PI / 4));
    EXPECT_NEAR(info.Width, w, 1e-12);
    // Area of the parallelogram is |det| times the old area: h' w' = 2 * (2 * 1).
    EXPECT_NEAR(info.Height * info.Width, 4, 1e-12);
    EXPECT_NEAR(info.Space, 0.2 * w, 1e-12);
    EXPECT_NEAR(info.LineSpace, 3 * info.Height / 2, 1e-12);

    // With no height there is no outline to derive sizes from, and the data must stay unchanged to
    // the last byte, Width and Space included.
    ChrInfo flat{0, 1, 0.2, 45, 0, 3, {}};
    const ChrInfo before = flat;
    qoZoomCharInfo(&f, &flat);
    EXPECT_EQ(std::memcmp(&flat, &before, sizeof flat), 0);

    // A coarse error distance still tells an oblique slope from a level one: the slope is
    // near 0 only within the error distance, not within 90 degrees.
    {
        CQoErrorDist coarse(0.01);
        ChrInfo oblique{2, 1, 0.2, 45, 0, 3, {}};
        qoZoomCharInfo(&f, &oblique);
        EXPECT_NEAR(oblique.Slope, slope, 1e-12);
        EXPECT_NEAR(oblique.Width, w, 1e-12);
        // A slope of 0.005 lies within the error distance of 0.01, so this text counts as level:
        // its width doubles, its height keeps the y factor of 1, and the slope is kept exactly
        // instead of being computed anew.
        ChrInfo level{2, 1, 0.2, 0.005, 0, 3, {}};
        qoZoomCharInfo(&f, &level);
        EXPECT_DOUBLE_EQ(level.Slope, 0.005);
        EXPECT_DOUBLE_EQ(level.Width, 2);
        EXPECT_DOUBLE_EQ(level.Height, 2);
    }
}

// Before any upright turn the new slope is twice the axis angle minus the old slope plus 180, and
// Hbase goes from 0 to 2. For the diagonal that is 90 - 30 + 180 = 240. The upright flag turns
// this by 180 to 60, brings Hbase back to 0 and takes Vbase to 2. For the y axis the result of 360
// already reads upright, so the flag changes nothing. Hline 1 is the middle value and stays 1.
TEST(RecordTransforms, TextMirrorWithAndWithoutUpright) {
    struct Case {
        const char* name;
        DtLine axis;
        double slope;
        unsigned flags;
        double want;
        std::uint8_t vbase, hbase, hline;
    };
    // The text starts with Vbase 0, Hbase 0, Hline 1.
    const Case cases[] = {
        {"y axis", {{0, 0}, {0, 1}}, 0, 0, 360, 0, 2, 1},
        {"y axis upright", {{0, 0}, {0, 1}}, 0, 4, 360, 0, 2, 1},
        {"x axis", {{0, 0}, {1, 0}}, 0, 0, 180, 0, 2, 1},
        {"x axis upright", {{0, 0}, {1, 0}}, 0, 4, 360, 2, 0, 1},
        {"diagonal", {{0, 0}, {1, 1}}, 30, 0, 240, 0, 2, 1},
        {"diagonal upright", {{0, 0}, {1, 1}}, 30, 4, 60, 2, 0, 1},
    };
    for (const Case& c : cases) {
        DtbRecord r = TextRecord(c.slope);
        r.Kind.Char.Info.Attr.Hline = 1;
        EXPECT_EQ(qoMirrDtbRecord(&c.axis, &r, c.flags), 1);
        const ChrInfo info = r.Kind.Char.Info;
        EXPECT_NEAR(info.Slope, c.want, 1e-12) << c.name;
        EXPECT_EQ(info.Attr.Vbase, c.vbase) << c.name;
        EXPECT_EQ(info.Attr.Hbase, c.hbase) << c.name;
        EXPECT_EQ(info.Attr.Hline, c.hline) << c.name;
        const DPoint want = Reflection(c.axis)({10, 20});
        EXPECT_NEAR(r.Kind.Char.Base.x, want.x, 1e-12) << c.name;
        EXPECT_NEAR(r.Kind.Char.Base.y, want.y, 1e-12) << c.name;
    }
}

// Outlines of real parts (librecad-data, read by ezdxf) as line, arc, ellipse and polyline
// records: each record transform gives the geometry of the same transform applied to the
// record's values.
struct ShapeRecord {
    // For a polyline, Count and Points are not filled until PolyRecord runs on the copy in use; a
    // pointer set earlier would still refer to the vector of the element copied from.
    DtbRecord rec;
    std::vector<DPoint> points;  // a polyline's own points
};

// Each straight segment gives a line; each arc segment gives two arcs, one per direction, and an
// ellipse. Each shape also adds a polyline through its vertices, which takes arc segments as
// chords.
std::vector<ShapeRecord> PartRecords() {
    std::vector<ShapeRecord> out;
    for (const auto& shape :
         LoadArcLineShapes(VT_SOURCE_DIR "/../geom/testdata/arc_line_shapes.txt")) {
        const std::vector<DPoint>& v = shape.vertices;
        for (std::size_t i = 0; i < shape.segments.size(); ++i) {
            const auto& g = shape.segments[i];
            if (!g.arc) {
                ShapeRecord r{Record(kEtypeLine), {}};
                // The index wraps so that a segment starting at the last vertex ends at the first
                // one.
                r.rec.Kind.Line.Line = {v[i], v[(i + 1) % v.size()]};
                out.push_back(r);
                continue;
            }
            out.push_back({ArcRecord(MakeArc(g.centre, g.r, g.a0, g.a1)), {}});
            // The ends are exchanged together with the clockwise bit, so that both directions of
            // travel are tested on the same circle.
            out.push_back({ArcRecord(MakeArc(g.centre, g.r, g.a1, g.a0, kDtClockwise)), {}});
            // The unequal radii and the 30 degree rotation keep this from being a circle in
            // disguise, so a wrong rotation of the ellipse would show.
            out.push_back(
                {EllipseRecord(MakeEllipse(g.centre, g.r, g.r * 0.55, 30, g.a0, g.a1)), {}});
        }
        out.push_back({Record(kEtypePolyLine), v});
    }
    // Guards against a test that passes because its loop had next to nothing to compare.
    if (out.size() < 50) throw std::runtime_error("arc_line_shapes.txt is short");
    return out;
}

// Reduces a record to points that can be compared. The last branch takes whatever is not a line,
// arc or ellipse as a polyline, so a text record must not be passed. A polyline yields its points
// followed by the two corners of its stored rectangle, which lets one comparison cover both.
std::vector<DPoint> Geometry(ShapeRecord& s) {
    const DtbRecKind& k = s.rec.Kind;
    return DispatchEtype(s.rec.Rec.Etype, [&](auto tag) -> std::vector<DPoint> {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            return {k.Line.Line.Start, k.Line.Line.End};
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            return Travel(DtArc(k.Arc.Arc));
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            return Travel(DtEllipse(k.Ellipse.Ellipse));
        } else {
            std::vector<DPoint> pts = s.points;
            const DRect r = k.PolyLine.Rect;
            pts.push_back(r.Min);
            pts.push_back(r.Max);
            return pts;
        }
    });
}

// Returns Min before Max, the order in which Geometry appends them.
std::vector<DPoint> Corners(const std::vector<DPoint>& pts) {
    DRect r;
    qoComPointArrayMnx(pts.data(), static_cast<std::uint32_t>(pts.size()), &r);
    return {r.Min, r.Max};
}

TEST(RecordTransforms, PartsKeepTheirGeometry) {
    struct Transform {
        const char* name;
        PointMap map;
        std::function<int(DtbRecord*)> apply;
    };
    const DPoint ofs{3.5, -7};
    const DPoint centre{5, 2};
    // Equal factors keep arcs as arcs, which the check of the kind below needs. Both being
    // negative adds half a turn to the enlargement.
    const DPoint f{-1.5, -1.5};
    const DtLine axis{{1, -2}, {3, 5}};
    const Transform transforms[] = {
        {"move",
         [&](const DPoint& p) {
             return DPoint{p.x + ofs.x, p.y + ofs.y};
         },
         [&](DtbRecord* r) { return qoPrllDtbRecord(&ofs, r); }},
        {"rotate", Rotation(centre, 37),
         [&](DtbRecord* r) { return qoRoteDtbRecord(&centre, 37, r); }},
        {"zoom", Scaling(centre, f),
         [&](DtbRecord* r) { return qoZoomDtbRecord(&centre, &f, 1, r); }},
        {"mirror", Reflection(axis), [&](DtbRecord* r) { return qoMirrDtbRecord(&axis, r, 4); }},
    };
    std::vector<ShapeRecord> parts = PartRecords();
    int i = 0;
    for (const Transform& t : transforms) {
        // The copy by value matters: each transform then starts from the unchanged parts and not
        // from the result of the one before.
        for (ShapeRecord s : parts) {
            // Must run on this copy, so that the record's pointer refers to the vector that
            // Geometry reads.
            if (s.rec.Rec.Etype == kEtypePolyLine) s.rec = PolyRecord(s.points);
            const std::uint16_t etype = s.rec.Rec.Etype;
            std::vector<DPoint> want = Mapped(Geometry(s), t.map);
            // Mapped corners are not the corners of the new box. A box from (0, 0) to (2, 1)
            // turned by 90 degrees has its corners mapped to (0, 0) and (-1, 2), while the new box
            // runs from (-1, 0) to (0, 2). The last two points are therefore dropped and rebuilt
            // from the mapped vertices.
            if (etype == kEtypePolyLine) {
                want.resize(want.size() - 2);
                const std::vector<DPoint> box = Corners(want);
                want.insert(want.end(), box.begin(), box.end());
            }
            ASSERT_EQ(t.apply(&s.rec), 1) << t.name;
            EXPECT_EQ(s.rec.Rec.Etype, etype) << t.name;
            SCOPED_TRACE(t.name);
            ExpectSamePoints(Geometry(s), want, 1e-9, i++);
        }
    }
}

// An uneven zoom of the parts' arcs: the ellipse that results runs through the zoomed
// points of the arc in the same direction.
TEST(RecordTransforms, PartsUnderAnUnevenZoom) {
    const DPoint base{-2, 3};
    // The factors differ in size, so arcs must become ellipses, and one is negative, so the
    // direction of travel in the plane is reversed as well.
    const DPoint f{1.7, -0.6};
    int i = 0;
    for (ShapeRecord s : PartRecords()) {
        if (s.rec.Rec.Etype != kEtypeArc && s.rec.Rec.Etype != kEtypeEllipse) continue;
        const std::vector<DPoint> want = Mapped(Geometry(s), Scaling(base, f));
        ASSERT_EQ(qoZoomDtbRecord(&base, &f, 0, &s.rec), 1);
        ASSERT_EQ(s.rec.Rec.Etype, kEtypeEllipse);
        ExpectSamePoints(Geometry(s), want, 1e-8, i++);
    }
    // Lines and polylines are skipped above; the count shows that enough curves were really
    // compared.
    EXPECT_GT(i, 20);
}

}  // namespace
