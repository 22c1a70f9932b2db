/*
 * Runs SXF features through both converters, into an element record and back out, and compares the
 * codes, geometry and names with values worked by hand. Most cases use a fixture that reads a
 * feature into a fresh record and at once writes that record to a second feature, with one name
 * buffer serving both calls. Plain curves also have a direct path: it is held against the general
 * read followed by the setters, and then run through the converter's own layer, pen and colour
 * tables. Point arrays that the writing allocates belong to the test, so the fixture or the case
 * has to delete them.
 */
#include "cad/converters/sxf/conv/sxf_feature_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_codes.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/procs/sxf_clothoid_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// The id shows in the node names, as 15 does in LINEAR_DIMENSION_[#15]; cases that do not look at
// it keep the default.
QoSxfFeatureRecord Feature(int kind, int id = 1) {
    QoSxfFeatureRecord f{};
    f.kind = kind;
    f.id = id;
    return f;
}

QoSxfFeatureRecord Line(int layer, int color, int type, int width) {
    QoSxfFeatureRecord f = Feature(kQoSxfLine);
    f.line = QoSxfLineBody{layer, color, type, width, 0, 1, 2, 3, 4};
    return f;
}

// Reads the feature into a fresh record, then writes that record back.
struct RoundTrip {
    // The buffer filled by the reading is handed on as the text of the writing, which is how a
    // text's string reaches the output feature.
    explicit RoundTrip(const QoSxfFeatureRecord& f) : in(f) {
        read = qoSxfFeatureToRecord(&in, &record, name);
        written = qoSxfRecordToCurve(&record, name, &out);
    }
    // The kind tells which body holds an array from new[]. A failed writing leaves kind 0, so
    // nothing is deleted. The struct must not be copied, or both copies would delete the same
    // array.
    ~RoundTrip() {
        if (out.kind == kQoSxfPolyline) delete[] out.polyline.points;
        if (out.kind == kQoSxfSpline) delete[] out.spline.points;
    }
    QoSxfFeatureRecord in;
    CQoDtbRecord record;
    char name[kSxfNameBufferBytes] = {};
    QoSxfFeatureRecord out{};
    // -1 differs from both results the converters give, 0 and 1.
    int read = -1, written = -1;
};

TEST(SxfFeatureRecord, AttributesOfTheRead) {
    // Width codes 1 to 16 become pens one lower, so 4 gives pen 3 and 16 gives 15. Codes outside
    // that range, here 0 and 17, fall back to pen 0, the same pen as code 1.
    struct Case {
        int width, pen;
    } cases[] = {{4, 3}, {0, 0}, {1, 0}, {16, 15}, {17, 0}};
    for (const auto& c : cases) {
        const QoSxfFeatureRecord f = Line(3, 5, 2, c.width);
        CQoDtbRecord r;
        char name[kSxfNameBufferBytes];
        ASSERT_EQ(qoSxfFeatureToRecord(&f, &r, name), 1);
        EXPECT_EQ(r.GetEtype(), kEtypeLine);
        // Layer and line type codes start at 1 and the record's numbers at 0: layer 3 becomes 2
        // and type 2 becomes style 1. The colour code is kept as it is.
        EXPECT_EQ(r.GetLayNo(), 2u);
        EXPECT_EQ(r.GetColorNo(), 5);
        EXPECT_EQ(r.GetLineStyle(), 1);
        EXPECT_EQ(r.GetPen(), c.pen) << c.width;
    }
    // Widths 1 and 16 come back; the layer and line type come back.
    for (int width : {1, 16}) {
        // The writing adds back what the reading took off: width 16 is pen 15 in between, and
        // layer 3 is number 2.
        RoundTrip t(Line(3, 5, 2, width));
        EXPECT_EQ(t.out.line.lineWidth, width);
        EXPECT_EQ(t.out.line.layer, 3);
        EXPECT_EQ(t.out.line.lineType, 2);
        EXPECT_EQ(t.out.line.endY, 4);
    }
    // One past the highest kind the reading accepts.
    QoSxfFeatureRecord bad = Feature(26);
    CQoDtbRecord r;
    char name[kSxfNameBufferBytes];
    EXPECT_EQ(qoSxfFeatureToRecord(&bad, &r, name), 0);
    EXPECT_EQ(qoSxfFeatureToRecord(nullptr, &r, name), 0);
    EXPECT_EQ(qoSxfRecordToCurve(nullptr, "", &bad), 0);
}

// The plain curves, one of each, with a body whose every field differs.
std::vector<QoSxfFeatureRecord> PlainCurves() {
    std::vector<QoSxfFeatureRecord> curves(5);
    curves[0].kind = kQoSxfLine;
    curves[0].line = QoSxfLineBody{3, 5, 2, 4, 0, 1, 2, 3, 4};
    curves[1].kind = kQoSxfCircle;
    curves[1].circle = QoSxfCircleBody{3, 5, 2, 4, 0, 5, 6, 7};
    curves[2].kind = kQoSxfArc;
    curves[2].arc = QoSxfArcBody{3, 5, 2, 4, 0, 5, 6, 7, 1, 10, 200};
    curves[3].kind = kQoSxfEllipse;
    curves[3].ellipse = QoSxfEllipseBody{3, 5, 2, 4, 0, 5, 6, 7, 3, 30};
    curves[4].kind = kQoSxfEllipseArc;
    curves[4].ellipseArc = QoSxfEllipseArcBody{3, 5, 2, 4, 0, 5, 6, 7, 3, 30, 1, 10, 200};
    return curves;
}

TEST(SxfFeatureRecord, PlainCurvesTakeTheTablesValuesOnceAsTheSettersWouldGiveThem) {
    // None of these values equals what the codes alone would give (pen 3, colour 5, style 1), so a
    // field left at its value from the codes would show.
    const LinAttr attr{7, 300, 0xFF, 0, 0, 0};
    for (const QoSxfFeatureRecord& f : PlainCurves()) {
        SCOPED_TRACE(f.kind);
        SxfLineCodes codes{};
        ASSERT_TRUE(SxfPlainCurveCodes(f, &codes));
        EXPECT_EQ(codes.layer, 3);
        EXPECT_EQ(codes.color, 5);
        EXPECT_EQ(codes.lineType, 2);
        EXPECT_EQ(codes.lineWidth, 4);
        CQoDtbRecord direct;
        SxfPlainCurveToRecord(f, 12, attr, &direct);
        CQoDtbRecord stepwise;
        char name[kSxfNameBufferBytes];
        ASSERT_EQ(qoSxfFeatureToRecord(&f, &stepwise, name), 1);
        stepwise.SetLayNo(12);
        stepwise.SetPen(attr.Pen);
        stepwise.SetColorNo(attr.ColorNo);
        stepwise.SetLineStyle(attr.Style);
        // The whole record is compared by bytes, so a difference in a field that no getter here
        // reads would fail too.
        EXPECT_EQ(std::memcmp(direct.GetDtbRecordPtr(), stepwise.GetDtbRecordPtr(), sizeof(DtbRecord)), 0);
    }
    // Polylines, splines and clothoids carry the same four codes but are refused all the same,
    // because only kinds whose record is their geometry alone may take the direct path.
    for (const int kind : {kQoSxfPolyline, kQoSxfSpline, kQoSxfClothoid, kQoSxfText, kQoSxfPointMarker, kQoSxfFigLocate}) {
        SxfLineCodes codes{};
        EXPECT_FALSE(SxfPlainCurveCodes(Feature(kind), &codes)) << kind;
    }
}

TEST(SxfFeatureRecord, PlainCurvesMappedByTheReadersTables) {
    // Layer code to layer number, width code to pen, colour kept only with pens and
    // colours in use, a line type code without a name to style 0 and code 0 to 255.
    struct Case {
        int layer, color, lineType, width;
        bool colours;
        int prepared, layNo, pen, colorNo, style;
    } cases[] = {
        {1, 5, 0, 4, true, 1, 7, 3, 5, 0xFF},  {2, 5, 20, 16, true, 1, 9, 15, 5, 0},
        {2, 9, 0, 17, false, 1, 9, 0, 0, 0xFF}, {3, 5, 0, 1, true, 0, 0, 0, 0, 0},
        {-1, 5, 0, 1, true, 0, 0, 0, 0, 0},
    };
    CQoSfcConv conv;
    // Indexed by layer code: 1 gives layer 7 and 2 gives layer 9. Code 3 lies past the three
    // entries and -1 before them, so those cases expect the record to be refused.
    conv.m_arrLayerMap = {0xFFFF, 7, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer * 100 + c.width);
        CQoFig fig{-1, DefaultFigServices()};
        fig.GetFigInt()->SetUsedPenAndColor(c.colours ? 1 : 0);
        // Taken by value, since the four codes are overwritten for each case.
        for (QoSxfFeatureRecord f : PlainCurves()) {
            // The codes stand alike at the head of every plain curve's body.
            f.line.layer = c.layer;
            f.line.color = c.color;
            f.line.lineType = c.lineType;
            f.line.lineWidth = c.width;
            CQoDtbRecord r;
            char name[kSxfNameBufferBytes];
            ASSERT_EQ(conv.PrepareRecord(f, &fig, &r, name), c.prepared);
            if (c.prepared == 0) continue;
            EXPECT_EQ(static_cast<int>(r.GetLayNo()), c.layNo);
            EXPECT_EQ(r.GetPen(), c.pen);
            EXPECT_EQ(r.GetColorNo(), c.colorNo);
            EXPECT_EQ(r.GetLineStyle(), c.style);
        }
    }
}

TEST(SxfFeatureRecord, ArcsAndCircles) {
    // A circle is full by its condition, whatever its angles say.
    QoSxfFeatureRecord circle = Feature(kQoSxfCircle);
    circle.circle = QoSxfCircleBody{1, 1, 1, 1, 0, 5, 6, 7};
    RoundTrip c(circle);
    EXPECT_EQ(c.record.RefDtArc()->Condition & kDtFull, kDtFull);
    EXPECT_EQ(c.out.kind, kQoSxfCircle);
    EXPECT_EQ(c.out.circle.radius, 7);

    // Angles are brought into one turn: 370 comes out as 10 and -30 as 330. From -90 to 270 is a
    // whole turn, so that arc goes out as a circle. 10 and 10.000000000001 round to the same
    // value, which gives result 0 and leaves the kind at 0.
    struct Case {
        double start, end;
        int result, kind;
        double outStart, outEnd;
    } cases[] = {
        {370, 20, 1, kQoSxfArc, 10, 20},
        {-90, 270, 1, kQoSxfCircle, 0, 0},
        {10, 10.000000000001, 0, 0, 0, 0},
        {-30, 30, 1, kQoSxfArc, 330, 30},
    };
    for (const auto& k : cases) {
        QoSxfFeatureRecord arc = Feature(kQoSxfArc);
        arc.arc = QoSxfArcBody{1, 1, 1, 1, 0, 0, 0, 2, 1, k.start, k.end};
        RoundTrip t(arc);
        EXPECT_EQ(t.written, k.result) << k.start;
        EXPECT_EQ(t.out.kind, k.kind) << k.start;
        if (k.kind == kQoSxfArc) {
            EXPECT_NEAR(t.out.arc.startAngle, k.outStart, 1e-12);
            EXPECT_NEAR(t.out.arc.endAngle, k.outEnd, 1e-12);
            EXPECT_EQ(t.out.arc.direction, 1);
        }
        // Looked up after the writing, which marks a full arc in the record it was given and so
        // changes its argument.
        if (k.kind == kQoSxfCircle) { EXPECT_EQ(t.record.RefDtArc()->Condition & kDtFull, kDtFull); }
    }
    // The rotation is brought into one turn as well: 400 comes out as 40.
    QoSxfFeatureRecord ellipse = Feature(kQoSxfEllipseArc);
    ellipse.ellipseArc = QoSxfEllipseArcBody{1, 1, 1, 1, 0, 1, 2, 5, 3, 400, 0, 10, 100};
    RoundTrip e(ellipse);
    EXPECT_EQ(e.out.kind, kQoSxfEllipseArc);
    EXPECT_DOUBLE_EQ(e.out.ellipseArc.rotation, 40);
    EXPECT_EQ(e.out.ellipseArc.radiusY, 3);
}

TEST(SxfFeatureRecord, PolylinesSplinesAndClothoids) {
    CQoDtbRecord closed;
    const DPoint a{0, 0}, b{1, 0}, c{1, 1};
    // The outline repeats its first point and is marked closed too, so it is closed twice over.
    const DPoint pts[4] = {a, b, c, a};
    CDtPolyLine pl(pts, 4, 1);
    closed.SetDtPolyLine(pl);
    QoSxfFeatureRecord out{};
    // A polyline has no use for the text, so null will do.
    ASSERT_EQ(qoSxfRecordToCurve(&closed, nullptr, &out), 1);
    ASSERT_EQ(out.kind, kQoSxfPolyline);
    // A, B, C, A and the closing A: the repeated A goes.
    ASSERT_EQ(out.polyline.count, 4);
    EXPECT_EQ(out.polyline.points[3].x, 0);
    EXPECT_EQ(out.polyline.points[2].y, 1);
    delete[] out.polyline.points;

    // These input points stay on the stack; the fixture deletes only the array of its output
    // feature.
    QoSxfPoint control[4] = {{0, 0}, {10, 5}, {20, 0}, {30, 5}};
    QoSxfFeatureRecord spline = Feature(kQoSxfSpline);
    spline.spline = QoSxfSplineBody{1, 1, 1, 1, 0, 1, 4, control};
    RoundTrip s(spline);
    EXPECT_EQ(s.read, 1);
    EXPECT_EQ(s.record.GetEtype(), kEtypePolyLine);
    // The spline is stored as a polyline with more points than its 4 control points, so the output
    // is checked at its two ends only, where the curve meets the first and last control point.
    EXPECT_GT(s.record.GetDtPolyLine()->Count, 4);
    // The record's type is polyline, yet it has to go out as a spline again and not as a plain
    // polyline.
    ASSERT_EQ(s.out.kind, kQoSxfSpline);
    EXPECT_EQ(s.out.spline.openClose, 1);
    EXPECT_EQ(s.out.spline.points[0].x, 0);
    EXPECT_EQ(s.out.spline.points[s.out.spline.count - 1].x, 30);

    QoSxfFeatureRecord clothoid = Feature(kQoSxfClothoid);
    clothoid.clothoid = QoSxfClothoidBody{2, 1, 1, 1, 0, 10, 20, 60, 1, 30, 0, 120};
    RoundTrip k(clothoid);
    EXPECT_EQ(k.read, 1);
    EXPECT_EQ(k.record.GetDtPolyLine()->Count, 1001);
    // The clothoid's own values travel in a sub-extended attribute beside the 1001 points, from
    // which they could not be recovered bit for bit.
    ASSERT_NE(CQoSxfClothoidSubEntProc::GetSubExAttr(&k.record), nullptr);
    ASSERT_EQ(k.out.kind, kQoSxfClothoid);
    // Compares baseX and the two doubles that follow it by their bytes, so these three fields have
    // to stay next to each other in the body.
    EXPECT_EQ(std::memcmp(&k.out.clothoid.baseX, &clothoid.clothoid.baseX, sizeof(double) * 3), 0);
    EXPECT_EQ(k.out.clothoid.direction, 1);
    EXPECT_EQ(k.out.clothoid.endLength, 120);
    EXPECT_EQ(k.out.clothoid.layer, 2);
    // No length, no polyline: kind 0 and 0.
    clothoid.clothoid.endLength = 0;
    CQoDtbRecord flat;
    char name[kSxfNameBufferBytes];
    EXPECT_EQ(qoSxfFeatureToRecord(&clothoid, &flat, name), 0);
    EXPECT_EQ(flat.GetEtype(), 0);
}

TEST(SxfFeatureRecord, MarkersAndTexts) {
    // Every SXF marker code comes back, the asterisk through the machine-origin style.
    const int styles[] = {7, 3, 1, 2, 10, 6, 5};
    for (int code = 1; code <= 7; ++code) {
        QoSxfFeatureRecord m = Feature(kQoSxfPointMarker);
        m.pointMarker = QoSxfPointMarkerBody{1, 3, code, 5, 6, 0, 1};
        RoundTrip t(m);
        EXPECT_EQ(t.record.GetPointAttr()->Style, styles[code - 1]) << code;
        EXPECT_EQ(t.out.pointMarker.markerCode, code);
        EXPECT_EQ(t.out.pointMarker.y, 6);
    }
    QoSxfFeatureRecord text = Feature(kQoSxfText);
    text.text.layer = 1;
    text.text.font = 2;
    std::strcpy(text.text.text, "表示");
    text.text.height = 3;
    text.text.width = 2;
    // Wrapping this tiny negative angle into one turn would put it just below 360; it has to come
    // out as exactly 0.
    text.text.angle = -1e-9;
    text.text.column = 1;
    text.text.row = 2;
    text.text.direction = 1;
    RoundTrip t(text);
    EXPECT_STREQ(t.name, "表示");
    EXPECT_EQ(t.record.RefDtbRecChar()->Info.Attr.Option, 1);
    EXPECT_EQ(t.record.RefDtbRecChar()->Info.Attr.FontNo, 2);
    EXPECT_STREQ(t.out.text.text, "表示");
    EXPECT_EQ(t.out.text.angle, 0.0);
    EXPECT_EQ(t.out.text.column, 1);
    EXPECT_EQ(t.out.text.row, 2);
    EXPECT_EQ(t.out.text.direction, 1);
    // An empty text leaves the record as it was.
    QoSxfFeatureRecord empty = Feature(kQoSxfText);
    CQoDtbRecord r;
    // A type set beforehand shows whether the reading touched the record, since the result is 1
    // either way.
    r.SetEtype(kEtypeLine);
    char name[kSxfNameBufferBytes];
    EXPECT_EQ(qoSxfFeatureToRecord(&empty, &r, name), 1);
    EXPECT_EQ(r.GetEtype(), kEtypeLine);
}

TEST(SxfFeatureRecord, NodeNames) {
    // Dimensions and balloons are named by kind and id. A placement takes the figure's name and
    // swaps a closing bracket of digits for its own: DOOR_[#12] with id 7 becomes DOOR_[#G7], and
    // an empty bracket goes too. A bracket holding a letter stays, as does one with no name before
    // it, and the new bracket is added behind. Symbol types 1 to 4 put FM, FG, G and P before the
    // id.
    struct Case {
        int kind, id;
        const char* figure;
        int symbolType;
        const char* name;
    } cases[] = {
        {kQoSxfDimLinear, 15, "", 0, "BaseModule::Dimension::LINEAR_DIMENSION_[#15]"},
        {kQoSxfBalloon, 2, "", 0, "BaseModule::Dimension::BALLOON_[#2]"},
        {kQoSxfDimCurve, 3, "", 0, "BaseModule::Dimension::CURVE_DIMENSION_[#3]"},
        {kQoSxfFigLocate, 7, "DOOR_[#12]", 3, "BaseModule::Group::DOOR_[#G7]"},
        {kQoSxfFigLocate, 40, "PART_[#3]", 4, "BaseModule::Group::PART_[#P40]"},
        {kQoSxfFigLocate, 7, "DOOR_[#1a]", 3, "BaseModule::Group::DOOR_[#1a]_[#G7]"},
        {kQoSxfFigLocate, 7, "_[#5]", 1, "BaseModule::Group::_[#5]_[#FM7]"},
        {kQoSxfFigLocate, 7, "W_[#]", 2, "BaseModule::Group::W_[#FG7]"},
    };
    for (const auto& c : cases) {
        QoSxfFeatureRecord f = Feature(c.kind, c.id);
        if (c.kind == kQoSxfFigLocate) {
            std::strcpy(f.figLocate.name, c.figure);
            f.figLocate.symbolType = c.symbolType;
        }
        CQoDtbRecord r;
        char name[kSxfNameBufferBytes];
        ASSERT_EQ(qoSxfFeatureToRecord(&f, &r, name), 1);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(r.IsNodeType(), 1);
        // The name has to be in the record as well as in the caller's buffer.
        EXPECT_STREQ(r.GetDtNode(), c.name);
    }
    // A placement of another symbol type sets nothing more.
    QoSxfFeatureRecord other = Feature(kQoSxfFigLocate);
    // Types 1 to 4 have a prefix and 5 has none. The result is still 1 while the record's type
    // stays 0, so a caller has to look at the type as well as the result.
    other.figLocate.symbolType = 5;
    CQoDtbRecord r;
    char name[kSxfNameBufferBytes];
    EXPECT_EQ(qoSxfFeatureToRecord(&other, &r, name), 1);
    EXPECT_EQ(r.GetEtype(), 0);
    // A node goes out as a placement of its name.
    CQoDtbRecord node;
    node.SetEtype(kEtypeNode);
    QoSxfFeatureRecord out{};
    // The node was given a type but no name, so the G in the output comes from the text argument.
    ASSERT_EQ(qoSxfRecordToCurve(&node, "G", &out), 1);
    EXPECT_EQ(out.kind, kQoSxfFigLocate);
    EXPECT_STREQ(out.figLocate.name, "G");
    EXPECT_EQ(out.figLocate.scaleY, 1.0);
}

}  // namespace
