// The SXF overlap items: duplicates of each kind, near misses just inside and just
// outside each tolerance, the caller's tolerance kept, and the registered items finding
// duplicates through the checker.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_hatching_rec.h"
#include "cad/converters/records/zucv_sxf_check_items.h"
#include "cad/converters/records/zucv_sxf_rec.h"
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// Shared fixture for the item tests. A helper writes a record to the figure's table and returns
// the OverlapParam that names it by table number, element number and data type; Check then hands
// two of these straight to one item, while CheckedOverlaps lets the checker go over the figure
// itself. GoogleTest builds a new fixture for each test, so records written by one test never
// count in another.
class SxfItems : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
    }
    // The checker's snapshot of a record written to the figure.
    OverlapParam Param(CQoDtbRecord& rec) {
        // The snapshot is taken from a second record read back by its number, not from rec, so it
        // holds what the figure stored, including the data type reported there.
        const long no = ctrl->Write(dtb, &rec);
        EXPECT_GT(no, 0);
        CZuCvRecord back;
        EXPECT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &back), 0);
        OverlapParam p{};
        p.nDtbNo = dtb;
        p.nElemNo = static_cast<std::int32_t>(no);
        p.nDataType = back.GetZuCvDataType();
        // Both copies take their length from the destination field, so the stored record must hold
        // at least that many bytes from Rec and from Kind onwards.
        std::memcpy(&p.RecHead, &back.GetDtbRecordPtr()->Rec, sizeof p.RecHead);
        std::memcpy(&p.Data, &back.GetDtbRecordPtr()->Kind, sizeof p.Data);
        return p;
    }
    OverlapParam Line(DtLine l, int pen = 1) {
        CZuCvLineRec rec;
        rec.InitZuCvRecord();
        rec.SetDtLine(&l);
        rec.RefLineAttr()->Pen = static_cast<std::uint8_t>(pen);
        return Param(rec);
    }
    // Centre and radius are fixed at the origin and 10, so two arcs from here can differ only in
    // their angles and condition.
    OverlapParam Arc(double as, double ae, std::uint16_t condition) {
        CZuCvArcRec rec;
        rec.InitZuCvRecord();
        const DtArc a{{0, 0}, 10, as, ae, condition};
        rec.SetDtArc(&a);
        return Param(rec);
    }
    OverlapParam Point(DPoint at, int style, int pen, double angle, double scale) {
        CZuCvPointRec rec;
        rec.InitZuCvRecord();
        rec.SetDtPoint(&at);
        // The attributes are copied, changed and set again, so those other than style and pen keep
        // the values the initialised record gave them.
        PntAttr attr = *rec.RefPointAttr();
        attr.Style = static_cast<std::uint8_t>(style);
        attr.Pen = static_cast<std::uint8_t>(pen);
        rec.SetPointAttr(&attr);
        ZuCvExPntAttr data{};
        data.Angle = angle;
        data.Scale = scale;
        rec.SetZuCvPointData(&data);
        return Param(rec);
    }
    OverlapParam Text(DPoint base, int fontNo, const char* string) {
        CZuCvRecord rec;
        rec.InitZuCvRecord();
        // A plain CZuCvRecord is used here, so the element type and, further down, the data type
        // are set by hand.
        rec.SetEtype(8);
        ChrInfo info{};
        info.Height = 2.5;
        info.Width = 2.5;
        info.Attr.ColorNo = 1;
        info.Attr.FontNo = static_cast<std::uint8_t>(fontNo);
        rec.SetDtChar(&base, &info, 0);
        rec.SetDtCharString(string);
        rec.SetZuCvDataType(7);
        return Param(rec);
    }
    // A closed polyline stores only the points given; the edge back to the start exists through
    // the flag alone, which the closed-against-open test relies on.
    OverlapParam Polyline(std::vector<DPoint> points, int closed) {
        CZuCvPolylineRec rec;
        rec.InitZuCvRecord();
        CDtPolyLine pl(points.data(), static_cast<int>(points.size()), 0);
        pl.SetClose(closed);
        rec.SetDtPolyLine(pl);
        return Param(rec);
    }
    // The duplicates the registered items find through the checker.
    int CheckedOverlaps() {
        // The checker is not owned here and outlives the fixture. The order matters: the figure is
        // set before the run, the count is read before the data is cleared, and the figure is
        // detached at the end because it dies with the test.
        CZuCvSXFChecker* checker = GetZuCvSXFChecker();
        checker->SetFig(&fig);
        const int ran = checker->DoCheck(nullptr);
        const int found = checker->GetOverlapCount();
        checker->ClearCheckData(0);
        checker->SetFig(nullptr);
        // A run that did not return 1 gives -1, so it cannot pass for a figure with no duplicates.
        return ran == 1 ? found : -1;
    }
    // Builds the item directly, without the checker's registration. The parameters come by value
    // because IsOverlap wants non-const pointers; a const base can thus be used for many
    // comparisons.
    template <class Item>
    int Check(OverlapParam a, OverlapParam b) {
        Item item;
        return item.IsOverlap(&fig, &a, &b);
    }

    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
};

TEST_F(SxfItems, LinesWithinOnePartInAHundredThousand) {
    const OverlapParam base = Line({{0, 0}, {10, 0}});
    struct Case {
        OverlapParam other;
        int overlap;
    };
    const Case cases[] = {
        {Line({{0, 0}, {10, 0}}), 1},          {Line({{0, 0.000009}, {10, 0}}), 1},
        {Line({{0, 0.00002}, {10, 0}}), 0},    {Line({{10, 0}, {0, 0}}), 0},  // reversed
        {Line({{0, 0}, {10, 0}}, 2), 0},  // another pen
    };
    // The caller's tolerance is deliberately coarse. At 0.5 the line moved by 0.00002 would match,
    // so its expected 0 shows that the item compares under its own tolerance, and the check inside
    // the loop shows that 0.5 is back after matches and early failures alike.
    const CQoErrorDist caller(0.5);
    for (const Case& c : cases) {
        EXPECT_EQ(Check<CZuCvSXFLineCheckerItem>(base, c.other), c.overlap);
        EXPECT_EQ(qoCalErrDistGet(), 0.5);
    }
    // The null is caught in IsOverlap of the base class, before the item's own test runs.
    CZuCvSXFLineCheckerItem item;
    OverlapParam copy = base;
    EXPECT_EQ(item.IsOverlap(&fig, &copy, nullptr), 0);
}

TEST_F(SxfItems, ArcsAndFullCircles) {
    // Two full circles match although their start angles are 45 degrees apart, since both cover
    // the whole turn.
    EXPECT_EQ(Check<CZuCvSXFArcCheckerItem>(Arc(0, 360, 2), Arc(45, 405, 2)), 1);
    // The angles are equal here, so the condition alone separates the two.
    EXPECT_EQ(Check<CZuCvSXFArcCheckerItem>(Arc(0, 360, 2), Arc(0, 360, 0)), 0);
    // For open arcs the angles are compared far more finely than points: a start angle off by
    // 1e-12 passes, one off by 1e-9 fails.
    EXPECT_EQ(Check<CZuCvSXFArcCheckerItem>(Arc(10, 80, 0), Arc(10 + 1e-12, 80, 0)), 1);
    EXPECT_EQ(Check<CZuCvSXFArcCheckerItem>(Arc(10, 80, 0), Arc(10 + 1e-9, 80, 0)), 0);
    EXPECT_EQ(Check<CZuCvSXFArcCheckerItem>(Arc(10, 80, 0), Arc(10, 80, 1)), 0);  // the other way round
}

TEST_F(SxfItems, PointsIgnoreThePen) {
    EXPECT_EQ(Check<CZuCvSXFPointCheckerItem>(Point({1, 1}, 3, 1, 0, 1), Point({1, 1}, 3, 2, 0, 1)), 1);
    // Styles 16 and 19 count as the same here, the angles differ by only 0.005, and scales 1 and 4
    // do not matter. With style 3 in the next check the same two scales do separate the points.
    EXPECT_EQ(Check<CZuCvSXFPointCheckerItem>(Point({1, 1}, 16, 1, 30, 1), Point({1, 1}, 19, 1, 30.005, 4)), 1);
    EXPECT_EQ(Check<CZuCvSXFPointCheckerItem>(Point({1, 1}, 3, 1, 30, 1), Point({1, 1}, 3, 1, 30, 4)), 0);
    // The scales are equal, so the one degree between the angles decides.
    EXPECT_EQ(Check<CZuCvSXFPointCheckerItem>(Point({1, 1}, 16, 1, 30, 1), Point({1, 1}, 19, 1, 31, 1)), 0);
}

TEST_F(SxfItems, TextsAtAHundredth) {
    // The bound for the base point is 0.01: a shift of 0.009 passes and 0.02 fails. The strings
    // are compared with letter case.
    const OverlapParam base = Text({5, 5}, 0, "ABC");
    EXPECT_EQ(Check<CZuCvSXFCharCheckerItem>(base, Text({5.009, 5}, 0, "ABC")), 1);
    EXPECT_EQ(Check<CZuCvSXFCharCheckerItem>(base, Text({5.02, 5}, 0, "ABC")), 0);
    EXPECT_EQ(Check<CZuCvSXFCharCheckerItem>(base, Text({5, 5}, 0, "abc")), 0);
    // Font numbers without a style both read as the Gothic face.
    EXPECT_EQ(Check<CZuCvSXFCharCheckerItem>(base, Text({5, 5}, 77, "ABC")), 1);
}

TEST_F(SxfItems, ClosedPolylineEqualsTheOpenOneBackToItsStart) {
    const OverlapParam closed = Polyline({{0, 0}, {10, 0}, {10, 10}}, 1);
    EXPECT_EQ(Check<CZuCvSXFPolyLineCheckerItem>(closed, Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 0)), 1);
    // The same three points without the closing flag lack the last edge, so the shapes differ.
    EXPECT_EQ(Check<CZuCvSXFPolyLineCheckerItem>(closed, Polyline({{0, 0}, {10, 0}, {10, 10}}, 0)), 0);
    // A record of another type gives 0 instead of being read as a polyline.
    EXPECT_EQ(Check<CZuCvSXFPolyLineCheckerItem>(closed, Line({{0, 0}, {10, 0}})), 0);
}

// An externally defined symbol: name, point, angle, scale and colour of its block.
struct DefSymbol {
    const char* name = "SYM-A";
    DPoint at{5, 5};
    double angle = 30, scale = 1.5;
    std::int32_t colorFlag = 1, color = 3;
};

class SxfDefSymbolItem : public SxfItems {
protected:
    // The block is filled by byte offset. The angle starts at byte 285, which is not aligned for a
    // double, so the values are copied with memcpy. The name starts at byte 12 and must end before
    // byte 285; the zeroed block supplies its terminator.
    OverlapParam Symbol(const DefSymbol& d) {
        CZuCvSxfDefSymbolRec rec;
        rec.InitZuCvRecord();
        rec.SetDtPoint(&d.at);
        ZuCvExternally_Defined_Symbol_StructDF block{};
        std::memcpy(block.Bytes + 4, &d.colorFlag, 4);
        std::memcpy(block.Bytes + 8, &d.color, 4);
        std::memcpy(block.Bytes + 12, d.name, std::strlen(d.name));
        std::memcpy(block.Bytes + 285, &d.angle, 8);
        std::memcpy(block.Bytes + 293, &d.scale, 8);
        EXPECT_EQ(rec.SetEntityProc(kQoSxfUndefSymbolProc, &block, sizeof block), 1);
        return Param(rec);
    }
};

TEST_F(SxfDefSymbolItem, NamePointAngleScaleAndColour) {
    const OverlapParam base = Symbol({});
    struct Case {
        const char* what;
        DefSymbol other;
        int overlap;
    };
    // Each variant starts with the defaults, equal to base, and changes one property, so a failing
    // case points to the property at fault. The angle limit lies between 5e-12 and 2e-11, the
    // scale limit between 4e-15 and 2e-14.
    DefSymbol near, far, turned, slightlyTurned, scaled, slightlyScaled, renamed, recoloured, uncoded;
    near.at = {5.000009, 5};
    far.at = {5.00002, 5};
    turned.angle = 30 + 2e-11;
    slightlyTurned.angle = 30 + 5e-12;
    scaled.scale = 1.5 + 2e-14;
    slightlyScaled.scale = 1.5 + 4e-15;
    renamed.name = "SYM-a";  // byte for byte: letter case counts
    recoloured.color = 4;
    uncoded.colorFlag = 0;
    uncoded.color = 9;  // without a colour code on one side the colours are not compared
    for (const Case& c : {Case{"same", {}, 1}, Case{"near", near, 1}, Case{"far", far, 0}, Case{"turned", turned, 0},
                          Case{"slightly turned", slightlyTurned, 1}, Case{"scaled", scaled, 0},
                          Case{"slightly scaled", slightlyScaled, 1}, Case{"renamed", renamed, 0},
                          Case{"recoloured", recoloured, 0}, Case{"uncoded", uncoded, 1}})
        EXPECT_EQ(Check<CZuCvSXFSxfDefSymbolCheckerItem>(base, Symbol(c.other)), c.overlap) << c.what;
    DefSymbol unnamed;
    unnamed.name = "";
    EXPECT_EQ(Check<CZuCvSXFSxfDefSymbolCheckerItem>(Symbol(unnamed), Symbol(unnamed)), 0);
    // The caller's tolerance is its own again afterwards.
    const double before = qoCalErrDistGet();
    // A matching pair is used so that no comparison ends the test early.
    Check<CZuCvSXFSxfDefSymbolCheckerItem>(base, Symbol({}));
    EXPECT_EQ(qoCalErrDistGet(), before);
}

TEST_F(SxfDefSymbolItem, RegisteredForItsDataType) {
    // The first two symbols are equal and the third has another name. The expected count is 1: a
    // pair counts once, not once for each member.
    Symbol({});
    Symbol({});
    DefSymbol other;
    other.name = "SYM-B";
    Symbol(other);
    EXPECT_EQ(CheckedOverlaps(), 1);
}

TEST_F(SxfItems, RegisteredItemsFindDuplicateLines) {
    Line({{0, 0}, {10, 0}});
    Line({{0, 0}, {10, 0}});
    // Five units away from the other two, this line must not add to the count.
    Line({{0, 5}, {10, 5}});
    EXPECT_EQ(CheckedOverlaps(), 1);
}

// Dimensions.
class SxfDimItems : public SxfItems {
protected:
    // The record is read back only for its data type. RecHead and Data stay zero, as the dimension
    // items read the records from the figure themselves.
    OverlapParam Written(CQoDimension& dim) {
        const int no = CZuCvDimension::ZuCvWrite(&dim, ctrl, dtb, 0);
        EXPECT_GT(no, 0);
        CZuCvRecord back;
        EXPECT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &back), 0);
        OverlapParam p{};
        p.nDtbNo = dtb;
        p.nElemNo = no;
        p.nDataType = back.GetZuCvDataType();
        return p;
    }
    // A radius dimension; with a later scale, its rows past the dimension line hold an
    // extension line, then an extended dimension line of that start scale.
    OverlapParam Radius(int tipe, double endScale, double laterScale = 0) {
        CZuCvDimRadiusRec dim(&fig);
        DimInfo info = dim_testing::Setting();
        info.LineAttr.Tipe = static_cast<std::uint8_t>(tipe);
        // The start tip is switched on only when a later line is added, since that line is told
        // apart by its start scale.
        if (laterScale > 0) info.LineAttr.Tips = 1;
        dim.SetDimInfo(&info);
        DtArc target{};
        target.R = 10;
        target.Ae = 360;
        target.Condition = 2;
        dim.SetTarget(&target);
        EXPECT_EQ(dim.ZuCvMakeDimension(DPoint{3, 0}, nullptr), 1);
        auto* tip = dynamic_cast<CQoDimTipArrow*>(dim.FindDimensionLine());
        EXPECT_NE(tip, nullptr);
        // The scale is set after the dimension has been made, so two calls with different scales
        // yield dimensions alike in everything else.
        if (tip != nullptr) tip->SetScaleTipe(endScale, 0);
        if (tip != nullptr && laterScale > 0) {
            auto* ext = new CQoDimExtLine(&fig);
            ext->SetLine(DPoint{10, 1}, DPoint{10, 6}, 0x100004);
            dim.AddEntTail(ext, 1);
            // The clone takes over the end scale already set, leaving the start scale as the only
            // value that varies between two calls with the same first arguments.
            auto* later = static_cast<CQoDimTipArrow*>(tip->Clone());
            later->SetDimAttr(0x100008);
            later->SetScaleTips(laterScale, 0);
            dim.AddEntTail(later, 1);
        }
        return Written(dim);
    }
    OverlapParam Balloon(double radius) {
        CZuCvDimBalloonRec dim(&fig);
        DimInfo info = dim_testing::Setting();
        info.Ballrad = radius;
        dim.SetDimInfo(&info);
        std::vector<DPoint> points{{0, 0}, {20, 10}};
        CDtPolyLine lead(points.data(), 2, 0);
        EXPECT_EQ(dim.ZuCvMakeDimension(lead, "1", nullptr), 1);
        return Written(dim);
    }
    OverlapParam Chain(std::initializer_list<double> xs) {
        CZuCvDimLSerialRec dim(&fig);
        const DimInfo info = dim_testing::Setting();
        dim.SetDimInfo(&info);
        // The targets lie on the line y = 0 and must all be added before the dimension is made
        // from them.
        for (double x : xs) dim.AddElemAndSort(DimPointTarget(x, 0), 1);
        EXPECT_EQ(dim.ZuCvMakeDimension(DPoint{0, 10}, 0.0, 90.0, 2, nullptr), 1);
        return Written(dim);
    }
};

TEST_F(SxfDimItems, RadiusEndScalesMatterOnlyWithAnEndTip) {
    EXPECT_EQ(Check<CZuCvSXFDimRadiusCheckerItem>(Radius(1, 1.0), Radius(1, 1.0)), 1);
    EXPECT_EQ(Check<CZuCvSXFDimRadiusCheckerItem>(Radius(1, 1.0), Radius(1, 2.0)), 0);
    // Without an end tip the scales 1.0 and 2.0 are not compared, so the dimensions match.
    EXPECT_EQ(Check<CZuCvSXFDimRadiusCheckerItem>(Radius(0, 1.0), Radius(0, 2.0)), 1);
}

TEST_F(SxfDimItems, ScaleWalkGoesPastLinesThatAreNoArrowheads) {
    EXPECT_EQ(Check<CZuCvSXFDimRadiusCheckerItem>(Radius(1, 1.0, 1.0), Radius(1, 1.0, 1.0)), 1);
    // The first dimension lines agree, and the differing scales 1.0 and 3.0 sit behind the
    // extension line. A walk that stopped at that line would wrongly give 1.
    EXPECT_EQ(Check<CZuCvSXFDimRadiusCheckerItem>(Radius(1, 1.0, 1.0), Radius(1, 1.0, 3.0)), 0);
}

TEST_F(SxfDimItems, BalloonRadiiAtAHundredth) {
    // A radius difference of 0.005 is inside the limit of 0.01; 0.02 in the next check is outside.
    EXPECT_EQ(Check<CZuCvSXFDimBalloonCheckerItem>(Balloon(5), Balloon(5.005)), 1);
    EXPECT_EQ(Check<CZuCvSXFDimBalloonCheckerItem>(Balloon(5), Balloon(5.02)), 0);
}

TEST_F(SxfDimItems, SerialCountsMustAgree) {
    EXPECT_EQ(Check<CZuCvSXFDimLSerialCheckerItem>(Chain({0, 30, 50}), Chain({0, 30, 50})), 1);
    // The first two targets agree, so only the number of targets tells these chains apart. In the
    // next check the numbers agree and one target is moved by 1.
    EXPECT_EQ(Check<CZuCvSXFDimLSerialCheckerItem>(Chain({0, 30, 50}), Chain({0, 30})), 0);
    EXPECT_EQ(Check<CZuCvSXFDimLSerialCheckerItem>(Chain({0, 30}), Chain({0, 31})), 0);
}

}  // namespace


namespace {

class SxfHatchItem : public SxfItems {
protected:
    OverlapParam Hatch(const _HatchParam& param, std::vector<DRect> squares) {
        CZuCvHatchingRec h;
        // Loops are added in the order of the vector, which is what lets the test swap them.
        for (const DRect& square : squares) h.AddLoop(&square);
        h.SetParam(&param);
        const long no = h.ZuCvWrite(ctrl, dtb, 1);
        EXPECT_GT(no, 0);
        OverlapParam p{};
        p.nDtbNo = dtb;
        p.nElemNo = static_cast<std::int32_t>(no);
        // The data type is set by hand here rather than read back, and the item finds the hatching
        // through the table and element numbers.
        p.nDataType = 203;
        return p;
    }
    static _HatchParam Fill(int pen) {
        _HatchParam param{};
        param.Type = CQoHatching::Fill;
        param.Fill.Attr.Pen = static_cast<std::uint8_t>(pen);
        param.Fill.Attr.ColorNo = 3;
        return param;
    }
    // All parameters but the base point stay zero, so two of these hatchings can differ only
    // there.
    static _HatchParam SxfLine(DPoint base) {
        _HatchParam param{};
        param.Type = CQoHatching::Line2;
        param.SxfLine.Base = base;
        return param;
    }
};

TEST_F(SxfHatchItem, SameKindParametersAndLoops) {
    const DRect a{{0, 0}, {10, 10}};
    const DRect b{{20, 0}, {30, 10}};
    EXPECT_EQ(Check<CZuCvSXFHatchingCheckerItem>(Hatch(Fill(1), {a}), Hatch(Fill(2), {a})), 1);  // pens differ
    EXPECT_EQ(Check<CZuCvSXFHatchingCheckerItem>(Hatch(Fill(1), {a}), Hatch(Fill(1), {b})), 0);
    // The same two squares in the other order do not match: loops are compared position by
    // position, not as a set.
    EXPECT_EQ(Check<CZuCvSXFHatchingCheckerItem>(Hatch(Fill(1), {a, b}), Hatch(Fill(1), {b, a})), 0);  // order
    // Base points (0, 0) and (5, 5) still match, so the base of this kind does not take part in
    // the comparison.
    EXPECT_EQ(Check<CZuCvSXFHatchingCheckerItem>(Hatch(SxfLine({0, 0}), {a}), Hatch(SxfLine({5, 5}), {a})), 1);
    EXPECT_EQ(Check<CZuCvSXFHatchingCheckerItem>(Hatch(Fill(1), {a}), Hatch(SxfLine({0, 0}), {a})), 0);
}

}  // namespace
