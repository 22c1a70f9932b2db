// Arc-length dimensions: the three types and their dimension arcs, the text angle along
// the bisector, the 58-byte block and its versions, a write and read round trip with the
// conversion of an older text and arc mark, the process's transforms, and the edits
// (radial and parallel moves, stretching an end, the probe and extended lines).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_arc_len_testing.h"
#include "cad/kernel/dimension/qo_dim_arc_len_proc.h"
#include "cad/kernel/dimension/qo_dim_diameter_testing.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

// Tolerance for lengths and for angles in degrees alike.
constexpr double kTol = 1e-6;

DtArc Arc(double r, double as, double ae, std::uint16_t condition = 0) { return DimTestArc(r, as, ae, condition); }
DPoint Polar(double r, double deg) { return DimTestPolar(r, deg); }

class ArcLenDimension : public CircleDimensionTest<CQoDimArcLen> {
protected:
    // Builds a dimension with the fixture's figure and setting and expects success. Tests of
    // refused input construct CQoDimArcLen themselves.
    std::unique_ptr<CQoDimArcLen> Made(int type, const DtArc& arc, const DPoint& draw) {
        auto dim = std::make_unique<CQoDimArcLen>(&fig);
        dim->SetDimInfo(&info);
        EXPECT_EQ(dim->MakeDimension(type, arc, draw, nullptr), 1);
        return dim;
    }
    // Copies the arc out of the dimension line. A missing line is a non-fatal failure and gives a
    // zero arc, because gtest's ASSERT macros cannot be used in a function that returns a value.
    static DtArc DimArcOf(CQoDimArcLen& dim) {
        DtArc a{};
        EXPECT_NE(dim.FindDimensionLine(), nullptr);
        if (dim.FindDimensionLine() != nullptr) dim.FindDimensionLine()->GetArc(&a);
        return a;
    }
};

TEST_F(ArcLenDimension, TypesAndDimensionArcs) {
    struct Case {
        const char* name;
        // The type passed to MakeDimension. The later field named type is what GetType must
        // report, which differs when the arc does not suit the request.
        int asked;
        DtArc arc;
        DPoint draw;
        int type;
        DPoint centre;
        double r;
    };
    // The measured radius is 10 throughout. For the parallel type a draw point at 20 lies beyond
    // the tangent at the arc's middle, so the radius becomes 20 about the same centre. A draw
    // point at 5 lies inside, so the radius stays 10 and the centre moves 5 - 10 = -5 along the
    // bisector. The radial cases simply take the draw point's distance from the centre, whatever
    // its angle: 6 at 30 degrees gives radius 6.
    const Case cases[] = {
        {"parallel, outside the tangent: the arc grows", 1, Arc(10, 0, 90), Polar(20, 45), 1, {0, 0}, 20},
        {"parallel, inside: the arc shifts along the bisector", 1, Arc(10, 0, 90), Polar(5, 45), 1,
         Polar(5 - 10, 45), 10},
        {"parallel asked on a half circle: radial", 1, Arc(10, 0, 180), Polar(15, 90), 2, {0, 0}, 15},
        {"radial inside", 2, Arc(10, 0, 90), Polar(6, 30), 2, {0, 0}, 6},
        {"radial on a full circle", 2, Arc(10, 0, 360, 2), Polar(14, 0), 3, {0, 0}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = Made(c.asked, c.arc, c.draw);
        EXPECT_EQ(dim->GetType(), c.type);
        const DtArc d = DimArcOf(*dim);
        EXPECT_NEAR(d.Center.x, c.centre.x, kTol);
        EXPECT_NEAR(d.Center.y, c.centre.y, kTol);
        EXPECT_NEAR(d.R, c.r, kTol);
        // The dimension keeps its own dimension arc beside the one in the line part, and the two
        // must agree.
        ASSERT_NE(dim->GetDimArc(), nullptr);
        EXPECT_NEAR(dim->GetDimArc()->R, c.r, kTol);
        // Parts in list order: both extension lines, the arc text, the dimension line.
        std::vector<unsigned long> roles;
        POSITION pos = dim->GetEntHeadPosition();
        while (pos != nullptr) roles.push_back(dim->GetEntNext(pos)->GetDimAttr() & 0x7FFFFF);
        // The order matters as well as the set, since the vectors are compared element by element.
        // Bits above 0x7FFFFF were masked off and do not count.
        EXPECT_EQ(roles, (std::vector<unsigned long>{DIMATTR_EXTLINE | DIMATTR_FIRST, DIMATTR_EXTLINE | DIMATTR_SECOND,
                                                     DIMATTR_TEXT, DIMATTR_DIM | DIMATTR_TEXTLINE}));
        EXPECT_NE(dynamic_cast<CQoDimArcText*>(dim->FindDimText()), nullptr);
        // The draw point lies on the bisector.
        const DPoint m = CDtArc(c.arc).GetMiddlePoint();
        const DPoint dp = dim->GetDrawPoint();
        // A cross product of two vectors from the origin, which is the centre of each measured arc
        // here. It is zero when both points lie on one line through the centre, on the same side
        // or on opposite sides.
        EXPECT_NEAR(m.x * dp.y - m.y * dp.x, 0, 1e-6);
    }
    // The length of the full circle is its circumference.
    auto full = Made(2, Arc(10, 0, 360, 2), Polar(14, 0));
    // 2 * pi * 10 = 62.83: the text shows the measured arc's length, not that of the dimension arc
    // at radius 14.
    EXPECT_EQ(std::string(TextOf(*full, nullptr, nullptr)), "62.83");
}

TEST_F(ArcLenDimension, RefusesWhatItCannotBuild) {
    CQoDimArcLen bare(&fig);
    // SetDimInfo was not called, so even sound geometry is refused.
    EXPECT_EQ(bare.MakeDimension(2, Arc(10, 0, 90), Polar(20, 45), nullptr), 0) << "no setting";
    for (int type : {2, 3}) {
        CQoDimArcLen dim(&fig);
        dim.SetDimInfo(&info);
        // The draw point is the arc's centre, which would ask for a dimension arc of radius 0.
        EXPECT_EQ(dim.MakeDimension(type, Arc(10, 0, 90), DPoint{0, 0}, nullptr), 0) << type;
    }
    // A stored dimension arc of the measured radius gives side 0: the radius stays.
    CQoDimArcLen same(&fig);
    same.SetDimInfo(&info);
    // Set before MakeDimension, this arc decides the result: the draw point at 30 would otherwise
    // give radius 30.
    same.SetDimArc(Arc(10, 0, 90));
    ASSERT_EQ(same.MakeDimension(2, Arc(10, 0, 90), Polar(30, 45), nullptr), 1);
    EXPECT_NEAR(DimArcOf(same).R, 10, kTol);
}

TEST_F(ArcLenDimension, TextReadsAlongTheBisector) {
    struct Case {
        double bisector;
        double angle;
    };
    // The expected angle is the bisector less 90 degrees, turned by 180 where needed to stay above
    // -90 and at most 90. So 45 gives -45, 270 gives 180 and then 0, and 0 gives -90 and then 90.
    for (const Case& c : {Case{270, 0}, Case{90, 0}, Case{45, -45}, Case{0, 90}, Case{180, 90}}) {
        SCOPED_TRACE(c.bisector);
        auto dim = Made(2, Arc(10, c.bisector - 30, c.bisector + 30), Polar(20, c.bisector));
        // A start value that no case expects, so an angle left unwritten fails the comparison.
        double angle = 99;
        DPoint base{};
        unsigned char hbase = 0;
        // 60 degrees of radius 10 is 10 * pi / 3 = 10.47, the same for each bisector.
        EXPECT_EQ(std::string(TextOf(*dim, &base, &hbase, &angle)), "10.47");
        EXPECT_NEAR(angle, c.angle, kTol);
        EXPECT_EQ(hbase, 1);
        // The base point is the middle of the dimension arc, on the bisector at radius 20.
        const DPoint mid = Polar(20, c.bisector);
        EXPECT_NEAR(base.x, mid.x, kTol);
        EXPECT_NEAR(base.y, mid.y, kTol);
    }
}

TEST_F(ArcLenDimension, BlockBytesAndRoundTrip) {
    auto dim = Made(2, Arc(10, 0, 90), Polar(20, 45));
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    // The numbers are little-endian: 0a000000 is 10, and the doubles ending in 2440 and 805640 are
    // 10.0 and 90.0. The fields follow each other without padding: 12 + 16 + 8 + 16 + 2 + 4 = 58
    // bytes.
    EXPECT_EQ(StoredBlock(no, "CQoDimArcLenProc"),
              FromHex("00100100" "00000000" "0a000000"                // head, version 10
                      "0000000000000000" "0000000000000000"          // centre
                      "0000000000002440"                             // radius 10
                      "0000000000000000" "0000000000805640"          // 0 to 90 degrees
                      "0000" "02000000"));                           // condition, type 2
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Dimension::ArcLen");

    auto back = ReadBack(no);
    EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
    EXPECT_EQ(back->GetType(), 2);
    EXPECT_NEAR(back->GetOrgArc().Ae, 90, kTol);
    ASSERT_NE(back->GetDimArc(), nullptr);
    // The block holds only the measured arc of radius 10, so the 20 must be recovered from
    // elsewhere in what was written.
    EXPECT_NEAR(back->GetDimArc()->R, 20, kTol);
    EXPECT_NEAR(back->GetDrawPoint().x, Polar(20, 45).x, kTol);
    EXPECT_EQ(back->IsCW(), 0);
    EXPECT_NE(dynamic_cast<CQoDimArcText*>(back->FindDimText()), nullptr);

    // A full circle writes version 11.
    auto full = Made(2, Arc(10, 0, 360, 2), Polar(14, 0));
    const std::vector<std::uint8_t> block = StoredBlock(full->Write(&fig.dtbCtrl, dtb, 0), "CQoDimArcLenProc");
    ASSERT_EQ(block.size(), 58u);
    // Byte 8 follows the two head words and is the low byte of the version. The type begins at 12
    // + 16 + 8 + 16 + 2 = 54.
    EXPECT_EQ(block[8], 11);
    EXPECT_EQ(block[54], 3);
}

TEST_F(ArcLenDimension, ProcessReadsVersionsTenAndEleven) {
    auto dim = Made(2, Arc(10, 0, 90), Polar(20, 45));
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(dim->Write(&fig.dtbCtrl, dtb, 0)), &rec), 0);
    CQoDimArcLenProc proc;
    DimArcLenAttr attr{};
    // This sound block is the base that the cases below alter one or two fields of.
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    struct Case {
        std::int32_t version;
        std::uint32_t head;
        int result;
        double radius;  // what the read gives
    };
    // The last case is a known version with the invalid bit: the read succeeds, but the radius is
    // 0 because only the head is handed over. Versions 9, 12 and 0 give 0 and a cleared record.
    for (const Case& c : {Case{10, 0x11000, 1, 10}, Case{11, 0x11000, 1, 10}, Case{9, 0x11000, 0, 0},
                          Case{12, 0x11000, 0, 0}, Case{0, 0x11000, 0, 0},
                          Case{10, 0x11000 | DIMATTR_INVALID, 1, 0}}) {
        SCOPED_TRACE(c.version);
        DimArcLenAttr stored = attr;
        stored.Version = c.version;
        stored.Head.DimAttr = c.head;
        // Puts the altered block straight into the record, past SetExAttr, which would not store a
        // foreign version.
        rec.SetEntityProc("CQoDimArcLenProc", &stored, sizeof stored);
        DimArcLenAttr read{};
        EXPECT_EQ(proc.GetExAttr(&rec, &read), c.result);
        EXPECT_EQ(read.Arc.R, c.radius);
    }
    // A version-11 record takes a new arc like a version-10 one; its version stays.
    DimArcLenAttr eleven = attr;
    eleven.Version = 11;
    rec.SetEntityProc("CQoDimArcLenProc", &eleven, sizeof eleven);
    DimArcLenAttr bigger = attr;
    bigger.Arc.R = 30;
    bigger.Mode = 3;
    // bigger still carries version 10, so reading 11 back shows that SetExAttr takes the arc and
    // mode but not the version.
    ASSERT_EQ(proc.SetExAttr(&rec, &bigger), 1);
    DimArcLenAttr read{};
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_EQ(read.Version, 11);
    EXPECT_EQ(read.Arc.R, 30);
    EXPECT_EQ(read.Mode, 3);
    // Another stored version is marked invalid.
    DimArcLenAttr nine = attr;
    nine.Version = 9;
    rec.SetEntityProc("CQoDimArcLenProc", &nine, sizeof nine);
    // The result is 1 although the arc was not stored; only the invalid bit tells the caller.
    ASSERT_EQ(proc.SetExAttr(&rec, &bigger), 1);
    EXPECT_NE(proc.GetDimAttr(&rec) & DIMATTR_INVALID, 0u);
}

TEST_F(ArcLenDimension, ProcessMovesTheMeasuredArcAndRefusesUnevenZooms) {
    auto dim = Made(2, Arc(10, 0, 90), Polar(20, 45));
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    CQoDimArcLenProc proc;
    // Reads the block afresh on each call, so every check sees what the last transform stored.
    auto arcOf = [&](CQoDtbRecord& rec) {
        DimArcLenAttr a{};
        proc.GetExAttr(&rec, &a);
        return a;
    };
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    // The transforms run one after another on the same record, so their order fixes the numbers.
    // The centre goes from (0, 0) to (5, -2), turns 90 degrees to (2, 5), doubles to (4, 10) and
    // is mirrored in the x axis to (4, -10).
    const DPoint ofs{5, -2};
    proc.PrllRecord(&rec, &ofs);
    EXPECT_NEAR(arcOf(rec).Arc.Center.x, 5, kTol);
    EXPECT_NEAR(arcOf(rec).Arc.Center.y, -2, kTol);
    const DPoint origin{0, 0};
    proc.RoteRecord(&rec, &origin, 90);
    EXPECT_NEAR(arcOf(rec).Arc.Center.x, 2, kTol);
    // The turn also adds its 90 degrees to the start angle, which was 0.
    EXPECT_NEAR(arcOf(rec).Arc.As, 90, kTol);
    const DPoint even{2, 2};
    proc.ZoomRecord(&rec, &origin, &even, 0);
    EXPECT_NEAR(arcOf(rec).Arc.R, 20, kTol);
    const DtLine axis{{0, 0}, {1, 0}};
    proc.MirrRecord(&rec, &axis, 0);
    EXPECT_NEAR(arcOf(rec).Arc.Center.y, -10, kTol);
    const DPoint uneven{2, 3};
    proc.ZoomRecord(&rec, &origin, &uneven, 0);
    // This step comes last, because once the block is invalid further transforms leave its arc
    // alone.
    EXPECT_NE(arcOf(rec).Head.DimAttr & DIMATTR_INVALID, 0u);
    DPoint scale{2, 3};
    EXPECT_EQ(proc.GetZoomScale(&rec, &scale), 0);
    // Even when it refuses, GetZoomScale has already set both factors to the smaller one.
    EXPECT_EQ(scale.y, 2);
    EXPECT_EQ(proc.GetZoomScale(&rec, nullptr), 0);
}

TEST_F(ArcLenDimension, OlderTextAndArcMarkBecomeAnArcText) {
    auto dim = Made(2, Arc(10, 0, 90), Polar(20, 45));
    // The form older figures hold: a plain text and a separate arc mark.
    CQoDimEntity* arcText = dim->FindDimText();
    auto* plain = new CQoDimText(&fig);
    plain->SetParent(dim.get());
    DPoint base{};
    double angle = 0;
    // The plain text takes over the arc text's string, place and angle, so the swap changes only
    // the kind of part.
    const CString value = arcText->GetText(&base, nullptr, nullptr, &angle);
    // 15.707963 is a quarter turn of radius 10, 10 * pi / 2, and matches the measured arc.
    plain->MakeDimString(15.707963, 0.0, nullptr, nullptr);
    plain->SetText(base, 1, 0, angle, value, DIMATTR_TEXT);
    const POSITION at = dim->FindEnt(arcText, nullptr);
    // The new text goes in while the old position still exists; removing first would leave nothing
    // to insert after.
    dim->InsertEntAfter(at, plain, 1);
    // RemoveEnt takes the part out of the list and hands it back, so the test must delete it.
    delete dim->RemoveEnt(at);
    auto* mark = new CQoDimArcMarkEnt(&fig);
    mark->SetParent(dim.get());
    mark->SetArc(base, 1, 0, 180, DIMATTR_ARCMARK);
    dim->AddEntTail(mark, 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);

    auto back = ReadBack(no);
    EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
    auto* converted = dynamic_cast<CQoDimArcText*>(back->FindDimText());
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(std::string(converted->GetBindString()), "15.71");
    EXPECT_EQ(converted->GetType(), kDimTextLength);
    CQoDimEntity* oldMark = back->GetEntHead(DIMATTR_ARCMARK, 0);
    ASSERT_NE(oldMark, nullptr);
    // After reading, the old mark is still in the list and only flagged; it goes away with the
    // next update.
    EXPECT_EQ(oldMark->IsDeleteNext(), 1);
    // The next update writes the conversion.
    ASSERT_GE(back->Update(&fig.dtbCtrl), 0);
    // Read anew from the figure, so the checks concern what was stored and not the object in
    // memory.
    auto again = ReadBack(no);
    EXPECT_EQ(again->GetEntHead(DIMATTR_ARCMARK, 0), nullptr);
    EXPECT_NE(dynamic_cast<CQoDimArcText*>(again->FindDimText()), nullptr);
}

TEST_F(ArcLenDimension, MissingPartsMarkTheDimensionInvalid) {
    auto dim = Made(2, Arc(10, 0, 90), Polar(20, 45));
    // The flag is set before writing, so the dimension read back lacks its second extension line.
    dim->FindExtLine(1)->SetDeleteNext(1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    auto back = ReadBack(no);
    EXPECT_NE(back->GetDimAttr() & DIMATTR_INVALID, 0u);
}

TEST_F(ArcLenDimension, RadialMoveKeepsTheDrawPointOnTheNewLine) {
    auto dim = Made(2, Arc(10, 0, 90), Polar(20, 45));
    double zero = 0;
    // Both calls ask for radius 0, one through the factor and one through a point at the centre,
    // and both are refused.
    EXPECT_EQ(dim->ModifyDimension(Polar(30, 45), &zero), 0);
    EXPECT_EQ(dim->ModifyDimension(DPoint{0, 0}, nullptr), 0);
    // Moving to radius 30 off the bisector: the dimension line and the draw point end at
    // radius 30 on the bisector.
    ASSERT_EQ(dim->ModifyDimension(Polar(30, 10), nullptr), 1);
    EXPECT_NEAR(DimArcOf(*dim).R, 30, kTol);
    const DPoint dp = dim->GetDrawPoint();
    EXPECT_NEAR(dp.x, Polar(30, 45).x, kTol);
    EXPECT_NEAR(dp.y, Polar(30, 45).y, kTol);
    DPoint base{};
    TextOf(*dim, &base, nullptr);
    EXPECT_NEAR(std::hypot(base.x, base.y), 30, kTol);
    DtLine ext = LineOf(dim->FindExtLine(0));
    // The first extension line runs along the x axis from the arc's start at (10, 0): it begins at
    // 10 + 1 and ends at 30 + 2.
    EXPECT_NEAR(ext.Start.x, 11, kTol);  // the gap of 1 from the measured arc
    EXPECT_NEAR(ext.End.x, 32, kTol);    // the overshoot of 2 beyond the dimension line
    // With a factor the draw point follows the same rule.
    double half = 0.5;
    // The factor scales the current radius, 30 * 0.5 = 15. The point is not used then: the same
    // point without a factor was refused above.
    ASSERT_EQ(dim->ModifyDimension(DPoint{0, 0}, &half), 1);
    EXPECT_NEAR(DimArcOf(*dim).R, 15, kTol);
    EXPECT_NEAR(std::hypot(dim->GetDrawPoint().x, dim->GetDrawPoint().y), 15, kTol);
}

TEST_F(ArcLenDimension, ParallelMoveGrowsOrShiftsTheArc) {
    struct Case {
        const char* name;
        DPoint to;
        DPoint centre;
        double r;
    };
    // Both cases start from radius 15 about the origin. A move to 25 only enlarges the radius. A
    // move to 7 falls inside the measured arc's tangent at 10, so the radius returns to 10 and the
    // centre goes to 7 - 10 = -3 along the bisector.
    const Case cases[] = {
        {"far side of the tangent", Polar(25, 45), {0, 0}, 25},
        {"near side", Polar(7, 45), Polar(-3, 45), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = Made(1, Arc(10, 0, 90), Polar(15, 45));
        ASSERT_EQ(dim->ModifyDimension(c.to, nullptr), 1);
        const DtArc d = DimArcOf(*dim);
        EXPECT_NEAR(d.Center.x, c.centre.x, kTol);
        EXPECT_NEAR(d.Center.y, c.centre.y, kTol);
        EXPECT_NEAR(d.R, c.r, kTol);
        // The measured arc does not change; the extension lines stay parallel to the bisector.
        EXPECT_NEAR(dim->GetOrgArc().R, 10, kTol);
        const DtLine ext = LineOf(dim->FindExtLine(0));
        // The remainder by 180 drops the line's direction, so 45 and 225 degrees both pass.
        EXPECT_NEAR(std::fmod(CDtLine(ext).GetAngle(), 180.0), 45, 1e-6);
        DPoint base{};
        TextOf(*dim, &base, nullptr);
        const DPoint centre = d.Center;
        // Measured from the dimension arc's own centre, which in the second case is no longer the
        // origin.
        EXPECT_NEAR(CDtPoint::GetDistance(&base, &centre), c.r, 1e-6);
    }
}

TEST_F(ArcLenDimension, StretchingAnEnd) {
    auto dim = Made(2, Arc(10, 0, 90), Polar(20, 45));
    DtElement line{};
    line.Kind = kDtElemLine;
    line.Elem.Line = DtLine{{0, 0}, {10, 10}};
    // A line element gives no point to stretch to and is refused.
    EXPECT_EQ(dim->StretchDimension(line, 1), 0);
    // The 0 selects the arc's end and the 1 further down its start. Only the point's direction
    // counts: at distance 5 and 180 degrees it moves the end angle to 180 and leaves the radius at
    // 10, so the length is 10 * pi = 31.42.
    ASSERT_EQ(dim->StretchDimension(Polar(5, 180), 0), 1);
    EXPECT_NEAR(dim->GetOrgArc().Ae, 180, kTol);
    EXPECT_EQ(std::string(TextOf(*dim, nullptr, nullptr)), "31.42");
    const DtArc d = DimArcOf(*dim);
    EXPECT_NEAR(d.Ae, 180, kTol);
    // The extension line follows the new end at (-10, 0) and keeps its gap of 1.
    EXPECT_NEAR(LineOf(dim->FindExtLine(1)).Start.x, -11, kTol);
    // The start moved onto the end makes a whole turn.
    auto whole = Made(2, Arc(10, 0, 90), Polar(20, 45));
    ASSERT_EQ(whole->StretchDimension(Polar(10, 90), 1), 1);
    // Start and end now both point to 90 degrees; the sweep must become a full 360 and not 0.
    EXPECT_NEAR(whole->GetOrgArc().Ae - whole->GetOrgArc().As, 360, kTol);
    EXPECT_EQ(std::string(TextOf(*whole, nullptr, nullptr)), "62.83");
    // The text keeps the prefix and suffix written into it; only the value follows the end.
    auto fixed = Made(2, Arc(10, 0, 90), Polar(20, 45));
    auto* text = dynamic_cast<CQoDimText*>(fixed->FindDimText());
    ASSERT_NE(text, nullptr);
    text->ModifyPrefix("L=");
    text->ModifySuffix("mm");
    ASSERT_EQ(fixed->StretchDimension(Polar(5, 180), 0), 1);
    EXPECT_EQ(std::string(TextOf(*fixed, nullptr, nullptr)), "L=31.42mm");
    EXPECT_EQ(std::string(text->GetPrefix()), "L=");
    EXPECT_EQ(std::string(text->GetSuffix()), "mm");
}

TEST_F(ArcLenDimension, ProbeAndExtendedLines) {
    auto dim = Made(2, Arc(10, 0, 90), Polar(20, 45));
    int where = -1;
    // The distance stays 3 in all three probes and only the angle varies. On the bisector at 45
    // the position is 3, between it and the end at 90 it is 4, and past the end it is 6 with
    // result 0.
    EXPECT_EQ(dim->CheckPointPosition(Polar(3, 45), &where), 1);
    EXPECT_EQ(where, 3);
    EXPECT_EQ(dim->CheckPointPosition(Polar(3, 80), &where), 1);
    EXPECT_EQ(where, 4);
    EXPECT_EQ(dim->CheckPointPosition(Polar(3, 100), &where), 0);
    EXPECT_EQ(where, 6);
    DtElement line{};
    line.Kind = kDtElemLine;
    line.Elem.Line = DtLine{{0, 0}, {10, 10}};
    EXPECT_EQ(dim->CheckPointPosition(line, &where), 0);

    // The same flags on both sides are refused; the pair in the next call is accepted and yields
    // an extended line on each side.
    EXPECT_EQ(dim->SetExtDimLine(0x300000, 0x300000, nullptr, nullptr), 0);
    ASSERT_EQ(dim->SetExtDimLine(0x300000, 0x200000, nullptr, nullptr), 1);
    CQoDimEntity* first = dim->FindExtDimensionLine(0);
    CQoDimEntity* second = dim->FindExtDimensionLine(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    DtArc e{};
    first->GetArc(&e);
    // DLExtension 5 on radius 20.
    EXPECT_NEAR(CQoDimArc::GetInteriorAngle(e), 5 * 360 / (2 * 3.141592653589793 * 20), 1e-9);
    // The text-line bit belongs to one part at a time: here it passes from the dimension line to
    // the second extended line, and the dimension line loses its tips.
    EXPECT_NE(second->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    EXPECT_EQ(dim->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    EXPECT_EQ(Tips(dim->FindDimensionLine()), (std::vector<int>{0, 0}));
    // Taking them away gives the carrier back to the dimension line.
    ASSERT_EQ(dim->SetExtDimLine(0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(dim->FindExtDimensionLine(1), nullptr);
    EXPECT_NE(dim->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
}

}  // namespace
