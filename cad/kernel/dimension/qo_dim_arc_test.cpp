// Angular dimensions: every builder and its refusals, the four forms, angles against an
// axis, the text angle around the circle, the block in its two lengths and older versions,
// reading back, extended dimension lines kept through edits, and the process's zoom rule.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_proc.h"
#include "cad/kernel/dimension/qo_dim_arc_testing.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_node_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

constexpr double kTol = 1e-6;

DPoint At(double angle, double r) { return DimArcPoint(angle, r); }
// A line that starts at the origin, so it passes through the centre most tests use; the line
// builders refuse one that misses the centre.
DtLine Ray(double angle, double r) { return DtLine{{0, 0}, At(angle, r)}; }

// EXPECT rather than ASSERT, because the function returns a value: without a dimension line the
// caller gets a zeroed arc and its own comparisons fail instead of a null pointer being followed.
DtArc DimArc(CQoDimArc& dim) {
    DtArc a{};
    CQoDimEntity* line = dim.FindDimensionLine();
    EXPECT_NE(line, nullptr);
    if (line != nullptr) line->GetArc(&a);
    return a;
}

// Gives each test its own figure with a standard database, whose index dtb is what Write and Read
// take.
class AngularDimension : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
        // The narrow switch is static and outlives a dimension, so it is put back here in case an
        // earlier test stopped before restoring it.
        CQoDimArc::DisableNarrowProc(0);
    }
    // The setting has to be in place before a builder is called, since a dimension without one
    // refuses to build. Tests that need other setting bits make their dimension by hand instead.
    std::unique_ptr<CQoDimArc> Dim() {
        auto dim = std::make_unique<CQoDimArc>(&fig);
        const DimInfo setting = DimLineSetting();
        dim->SetDimInfo(&setting);
        return dim;
    }

    CTestSettingsFig fig;
    int dtb = -1;
};

// Runs the builder overloads through one table. A refusal is checked by its result 0 alone; a
// success must also show the expected interior angle, four parts and a text with the same value.
TEST_F(AngularDimension, BuildersAndTheirRefusals) {
    const DPoint o{0, 0};
    struct Case {
        const char* what;
        int expected;
        double interior;
        std::function<int(CQoDimArc&)> make;
    };
    const std::vector<Case> cases = {
        {"two points", 1, 90, [&](CQoDimArc& d) { return d.MakeDimension(At(0, 10), At(90, 10), o, At(45, 20), nullptr); }},
        {"draw point at the centre", 0, 0, [&](CQoDimArc& d) { return d.MakeDimension(At(0, 10), At(90, 10), o, o, nullptr); }},
        {"fixed radius, draw point at the centre", 1, 90,
         [&](CQoDimArc& d) {
             // The draw point normally supplies the radius, and at the centre it would be zero. A
             // radius of 20 fixed beforehand takes its place, so the same points that were refused
             // above now build.
             d.SetCircle(o, 20, 0);
             return d.MakeDimension(At(0, 10), At(90, 10), o, o, nullptr);
         }},
        {"line and point ignore the fixed radius", 0, 0,
         [&](CQoDimArc& d) {
             // Same fixed radius and draw point as above, but with the line given first the
             // builder still expects 0. The order of the two elements therefore matters, and the
             // overloads cannot be folded into one.
             d.SetCircle(o, 20, 0);
             return d.MakeDimension(Ray(0, 10), At(90, 10), o, o, nullptr);
         }},
        {"point and line", 1, 60, [&](CQoDimArc& d) { return d.MakeDimension(At(0, 10), Ray(60, 10), o, At(30, 20), nullptr); }},
        {"point and a line off the centre", 0, 0,
         [&](CQoDimArc& d) { return d.MakeDimension(At(0, 10), DtLine{{1, 1}, {1, 9}}, o, At(30, 20), nullptr); }},
        {"line and point", 1, 120, [&](CQoDimArc& d) { return d.MakeDimension(Ray(30, 10), At(150, 10), o, At(90, 20), nullptr); }},
        {"line and a point, line off the centre", 0, 0,
         [&](CQoDimArc& d) { return d.MakeDimension(DtLine{{5, 1}, {9, 1}}, At(150, 10), o, At(90, 20), nullptr); }},
        {"two crossing lines", 1, 90,
         [&](CQoDimArc& d) { return d.MakeDimension(DtLine{{5, 5}, {15, 5}}, DtLine{{5, 5}, {5, 15}}, DPoint{12, 12}, nullptr); }},
        {"two parallel lines", 0, 0,
         [&](CQoDimArc& d) { return d.MakeDimension(DtLine{{0, 0}, {10, 0}}, DtLine{{0, 5}, {10, 5}}, DPoint{5, 3}, nullptr); }},
        {"collinear opposite lines behind the centre", 1, 180,
         [&](CQoDimArc& d) {
             // Collinear lines have no single crossing, so the centre must be set first. Seen from
             // it the lines point to 0 and 180 degrees, which gives the 180 expected.
             d.SetPointCenter(o);
             return d.MakeDimension(DtLine{{2, 0}, {10, 0}}, DtLine{{-2, 0}, {-10, 0}}, DPoint{0, 10}, nullptr);
         }},
        {"element pair of an arc", 0, 0,
         [&](CQoDimArc& d) {
             // Only the kind is set; the refusal has to come from the kind, before the element's
             // empty geometry matters.
             DtElement arc{};
             arc.Kind = kDtElemArc;
             return d.MakeDimension(DimPointTarget(10, 0), arc, o, At(45, 20), nullptr);
         }},
        {"axis 0", 0, 0, [&](CQoDimArc& d) { return d.MakeDimension(0, Ray(45, 10), At(20, 20), nullptr); }},
        {"axis 3", 0, 0, [&](CQoDimArc& d) { return d.MakeDimension(3, Ray(45, 10), At(20, 20), nullptr); }},
        {"axis 1, horizontal line", 0, 0, [&](CQoDimArc& d) { return d.MakeDimension(1, Ray(180, 10), At(20, 20), nullptr); }},
        {"axis 2, vertical line", 0, 0, [&](CQoDimArc& d) { return d.MakeDimension(2, Ray(90, 10), At(20, 20), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dim = Dim();
        ASSERT_EQ(c.make(*dim), c.expected);
        // A refused builder leaves no arc or text to measure, so the checks below apply to
        // successes only.
        if (c.expected == 0) continue;
        EXPECT_NEAR(CQoDimArc::GetInteriorAngle(DimArc(*dim)), c.interior, kTol);
        EXPECT_EQ(dim->GetEntCount(), 4);
        auto* text = dynamic_cast<CQoDimText*>(dim->FindDimText());
        ASSERT_NE(text, nullptr);
        // std::stod reads the leading number and ignores what follows, so a unit sign after the
        // value does not disturb the comparison.
        EXPECT_NEAR(std::stod(static_cast<const char*>(text->GetDimString(1))), c.interior, 1e-9);
    }
}

// Besides the result 0, the part count shows that the refusal comes before any part has been
// added.
TEST_F(AngularDimension, WithoutASettingNothingIsBuilt) {
    CQoDimArc dim(&fig);
    EXPECT_EQ(dim.MakeDimension(At(0, 10), At(90, 10), DPoint{0, 0}, At(45, 20), nullptr), 0);
    EXPECT_EQ(dim.GetEntCount(), 0);
}

TEST_F(AngularDimension, TheDrawPointChoosesOneOfFourForms) {
    struct Case {
        double drawAngle;
        int form;
        double as, ae;
    };
    // Rays at 0 and 90 degrees.
    const Case cases[] = {{45, 0, 0, 90}, {225, 1, 180, 270}, {330, 2, 0, 90}, {110, 2, 0, 90}, {150, 3, 180, 270}, {300, 3, 180, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawAngle);
        auto dim = Dim();
        ASSERT_EQ(dim->MakeDimension(At(0, 10), At(90, 10), DPoint{0, 0}, At(c.drawAngle, 20), nullptr), 1);
        const DtArc a = DimArc(*dim);
        EXPECT_NEAR(a.As, c.as, kTol);
        EXPECT_NEAR(a.Ae, c.ae, kTol);
        // The radius comes from the draw point's distance of 20, not from the measured points at
        // 10.
        EXPECT_NEAR(a.R, 20, kTol);
        EXPECT_EQ(dim->GetForm(), c.form);
    }
}

// Each draw point lies inside the arc it expects, for example (5, 1) at about 11 degrees within 0
// to 45, and 235 within 200 to 270. The centre is set beforehand because an axis and a line alone
// are given to the builder.
TEST_F(AngularDimension, AnglesAgainstAnAxisAreMeasuredToItsNearHalf) {
    struct Case {
        int axis;
        double line;
        DPoint draw;
        double as, ae;
    };
    const Case cases[] = {
        {1, 45, {5, 1}, 0, 45},           // between the line and +x
        {1, 135, {-5, 1}, 135, 180},      // between the line and -x
        {1, 300, {-5, -1}, 180, 300},     // 0 to 300 is 300 degrees: turned to the -x half
        {2, 45, {1, 5}, 45, 90},          // between the line and +y
        {2, 200, At(235, 10), 200, 270},  // 200 to 90 is 250 degrees: turned to the -y half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto dim = Dim();
        dim->SetPointCenter(DPoint{0, 0});
        ASSERT_EQ(dim->MakeDimension(c.axis, Ray(c.line, 10), c.draw, nullptr), 1);
        const DtArc a = DimArc(*dim);
        EXPECT_NEAR(a.As, c.as, kTol);
        EXPECT_NEAR(a.Ae, c.ae, kTol);
        EXPECT_EQ(dim->GetReferenceAxis(), static_cast<std::uint32_t>(c.axis));
    }
}

// In the upper half the text angle is the middle less 90, so 120 gives 30; in the lower half it is
// the middle plus 90, so 300 gives 390, which is 30. The values are compared without reducing them
// to one turn: -60 for a middle of 30 and 300 for 210 are the same direction, yet each must come
// out in just that form.
TEST_F(AngularDimension, TextAngleFollowsTheMiddleOfTheArc) {
    struct Case {
        double middle;
        int mode;
        double angle;
    };
    const Case cases[] = {{90, 0, 0},    {180, 0, 90},  {0, 0, 90},     {270, 0, 0},
                          {30, 1, -60},  {210, 1, 300}, {120, 1, 30},   {300, 1, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.middle << " mode " << c.mode);
        auto dim = std::make_unique<CQoDimArc>(&fig);
        DimInfo setting = DimLineSetting();
        // The mode bit must go into the setting before SetDimInfo hands it to the dimension.
        if (c.mode != 0) setting.Attr |= DIMINFO_ARCANGLEMODE;
        dim->SetDimInfo(&setting);
        // Rays 20 degrees either side of the middle and a draw point on it put the arc's middle at
        // radius 30, which is where the text base is expected below.
        ASSERT_EQ(dim->MakeDimension(At(c.middle - 20, 10), At(c.middle + 20, 10), DPoint{0, 0}, At(c.middle, 30),
                                     nullptr),
                  1);
        double angle = 0;
        DPoint base{};
        dim->FindDimText()->GetText(&base, nullptr, nullptr, &angle);
        EXPECT_NEAR(angle, c.angle, kTol);
        EXPECT_NEAR(base.x, At(c.middle, 30).x, kTol);
        EXPECT_NEAR(base.y, At(c.middle, 30).y, kTol);
    }
}

// Directions strictly between 90 and 270 would read upside down, so the text is turned by 180 and
// its horizontal base becomes 2: 200 gives 20. Exactly 90 and 270 are left unturned with base 0.
TEST_F(AngularDimension, ATextOnALineReadsAlongIt) {
    struct Case {
        double direction;
        int hbase;
        double angle;
    };
    const Case cases[] = {{90, 0, 90}, {270, 0, 270}, {180, 2, 0}, {30, 0, 30}, {200, 2, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto dim = Dim();
        ASSERT_EQ(dim->MakeDimension(At(0, 10), At(90, 10), DPoint{0, 0}, At(45, 20), nullptr), 1);
        CQoDimEntity* arc = dim->FindDimensionLine();
        // The arc gives up the carrier bit first, so that the leader added below is the one part
        // holding it when the text is placed.
        arc->SetDimAttr(arc->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_TEXTLINE));
        auto* leader = new CQoDimTipArrow(&fig);
        leader->SetLine(DPoint{0, 0}, At(c.direction, 5), DIMATTR_LEADER | DIMATTR_TEXTLINE);
        // The leader is handed over to the dimension, and the test does not delete it.
        dim->AddEntTail(leader, 1);
        ASSERT_EQ(dim->UpdateTextPosition(), 1);
        // Start values that no case expects, so an output that is not written shows up as a
        // failure.
        unsigned char hbase = 9;
        double angle = -1;
        DPoint base{};
        dim->FindDimText()->GetText(&base, &hbase, nullptr, &angle);
        EXPECT_EQ(hbase, c.hbase);
        EXPECT_NEAR(angle, c.angle, kTol);
        // The text base sits at the leader's far end, 5 from the origin.
        EXPECT_NEAR(base.x, At(c.direction, 5).x, kTol);
    }
}

// An arc of 20 degrees at radius 3 is only about 1.05 long, too short for the text. The same build
// runs twice, first with the narrow step switched off and then with it on and the gap bit set.
TEST_F(AngularDimension, ANarrowTextMovesOffTheArcWithItsGap) {
    CQoDimArc::DisableNarrowProc(1);
    auto off = Dim();
    ASSERT_EQ(off->MakeDimension(At(80, 10), At(100, 10), DPoint{0, 0}, At(90, 3), nullptr), 1);
    EXPECT_EQ(off->GetDimAttr() & DIMATTR_NARROW, 0u);
    // Must be switched on again before the second build, or neither the dimension nor its text
    // would get DIMATTR_NARROW.
    CQoDimArc::DisableNarrowProc(0);

    auto dim = std::make_unique<CQoDimArc>(&fig);
    DimInfo setting = DimLineSetting();
    setting.Attr |= DIMINFO_NARROWGAP;
    dim->SetDimInfo(&setting);
    ASSERT_EQ(dim->MakeDimension(At(80, 10), At(100, 10), DPoint{0, 0}, At(90, 3), nullptr), 1);
    ASSERT_NE(dim->GetDimAttr() & DIMATTR_NARROW, 0u);
    EXPECT_NE(dim->FindDimText()->GetDimAttr() & DIMATTR_NARROW, 0u);
    DPoint base{};
    dim->FindDimText()->GetText(&base, nullptr, nullptr, nullptr);
    // Text angle 0 at the top: moved up by the gap of 1.
    EXPECT_NEAR(base.x, 0, kTol);
    EXPECT_NEAR(base.y, 3 + setting.TextGapL, kTol);
}

TEST_F(AngularDimension, BlockOfOneHundredOrOneHundredAndFourBytes) {
    auto dim = Dim();
    // Literal coordinates instead of At, because the block is compared bit for bit and a cosine of
    // 90 degrees would leave a tiny remainder in place of zero.
    ASSERT_EQ(dim->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, At(45, 20), nullptr), 1);
    // The block is read from the dimension's record, so the dimension has to be written first.
    ASSERT_GT(dim->Write(&fig.dtbCtrl, dtb, 0), 0);
    CQoDtbRecord* rec = dim->GetDtbRecord();
    std::uint32_t size = 0;
    const void* block = rec->GetExAttr("CQoDimArcProc", &size);
    ASSERT_EQ(size, 100u);
    // Head (top level, single dimension), version 10, point (10, 0), point (0, 10), centre.
    EXPECT_EQ(DimBlockHex(block, 100),
              "00100100" "00000000" "0a000000"
              "00000000" "0000000000002440" "0000000000000000" "0000000000000000" "0000000000000000"
              "00000000" "0000000000000000" "0000000000002440" "0000000000000000" "0000000000000000"
              "0000000000000000" "0000000000000000");

    auto axis = Dim();
    axis->SetPointCenter(DPoint{0, 0});
    ASSERT_EQ(axis->MakeDimension(2, Ray(45, 10), DPoint{1, 5}, nullptr), 1);
    ASSERT_GT(axis->Write(&fig.dtbCtrl, dtb, 0), 0);
    // The reference axis is stored behind the first 100 bytes, so a dimension with an axis needs
    // the longer block and the later version; the two checks below look at just these two words.
    const auto* bytes = static_cast<const std::uint8_t*>(axis->GetDtbRecord()->GetExAttr("CQoDimArcProc", &size));
    ASSERT_EQ(size, 104u);
    EXPECT_EQ(DimBlockHex(bytes + 8, 4), "0b000000");
    EXPECT_EQ(DimBlockHex(bytes + 100, 4), "02000000");
}

TEST_F(AngularDimension, OlderAndUnknownBlockVersions) {
    auto dim = Dim();
    ASSERT_EQ(dim->MakeDimension(At(0, 10), At(90, 10), DPoint{0, 0}, At(45, 20), nullptr), 1);
    ASSERT_GT(dim->Write(&fig.dtbCtrl, dtb, 0), 0);
    // A copy of the record, so the blocks planted below do not touch the dimension's own one.
    CQoDtbRecord rec(*dim->GetDtbRecord());
    CQoDimArcProc proc;
    DimArcAttr attr{};
    // The dimension was stored without an axis, as version 10 in 100 bytes; the reader still
    // reports 11 and fills the last word with 0, so callers deal with one layout.
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(attr.Version, 11);
    EXPECT_EQ(attr.Word100, 0u);

    struct Case {
        std::int32_t version;
        std::uint32_t bytes;
        int result;
        std::int32_t reported;
    };
    // Versions 1, 10 and 11 are read; 0, 2 and 12 are refused. On a refusal the zeroed output must
    // stay untouched, hence the reported version 0.
    const Case cases[] = {{1, 100, 1, 11}, {10, 100, 1, 11}, {11, 104, 1, 11}, {2, 100, 0, 0}, {0, 100, 0, 0}, {12, 104, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DimArcAttr stored = attr;
        stored.Version = c.version;
        rec.SetEntityProc("CQoDimArcProc", &stored, c.bytes);
        DimArcAttr read{};
        EXPECT_EQ(proc.GetExAttr(&rec, &read), c.result);
        EXPECT_EQ(read.Version, c.reported);
    }
    // An invalid head gives only the head.
    DimArcAttr invalid = attr;
    invalid.Head.DimAttr |= DIMATTR_INVALID;
    rec.SetEntityProc("CQoDimArcProc", &invalid, 100);
    DimArcAttr read{};
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    // The result is 1 although the version reads 0, so a caller has to look at the invalid bit
    // before it uses the rest of the block.
    EXPECT_EQ(read.Version, 0);
    EXPECT_EQ(read.Head.DimAttr, invalid.Head.DimAttr);

    // A version-10 block takes a reference axis by growing to 104 bytes; without one it stays.
    DimArcAttr ten = attr;
    ten.Version = 10;
    rec.SetEntityProc("CQoDimArcProc", &ten, 100);
    DimArcAttr write = attr;
    write.Version = 11;
    ASSERT_EQ(proc.SetExAttr(&rec, &write), 1);
    std::uint32_t size = 0;
    // This overload gives the stored block and its real size, whereas the one taking a DimArcAttr
    // would report version 11 for both lengths.
    proc.GetExAttr(&rec, &size);
    EXPECT_EQ(size, 100u);
    write.Word100 = 1;
    ASSERT_EQ(proc.SetExAttr(&rec, &write), 1);
    proc.GetExAttr(&rec, &size);
    EXPECT_EQ(size, 104u);
    // Stored versions 2 to 9 are marked invalid.
    DimArcAttr five = attr;
    five.Version = 5;
    rec.SetEntityProc("CQoDimArcProc", &five, 100);
    // SetExAttr returns 1 here too; that the stored version was not accepted shows only in the
    // invalid bit read back afterwards.
    ASSERT_EQ(proc.SetExAttr(&rec, &write), 1);
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_NE(read.Head.DimAttr & DIMATTR_INVALID, 0u);
}

TEST_F(AngularDimension, ReadBackRecoversCentreSenseAndElements) {
    auto dim = Dim();
    dim->SetCircle(DPoint{5, 5}, 12, 1);
    // The draw point lies on the centre (5, 5), which works because the circle set above fixes the
    // radius at 12. The two elements are of different kinds on purpose, so a swap on reading would
    // be noticed.
    ASSERT_EQ(dim->MakeDimension(DPoint{15, 5}, DtLine{{5, 5}, {5, 15}}, DPoint{5, 5}, DPoint{5, 5}, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    CQoDimArc back(&fig);
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    EXPECT_TRUE(back.IsValid(1));
    EXPECT_NEAR(back.GetCenter().x, 5, kTol);
    EXPECT_NEAR(back.GetCenter().y, 5, kTol);
    EXPECT_EQ(back.IsCW(), 1);
    EXPECT_EQ(back.GetElem(0).Kind, kDtElemPoint);
    EXPECT_EQ(back.GetElem(1).Kind, kDtElemLine);
    const DPoint centre = back.GetCenter(), draw = back.GetDrawPoint();
    // The draw point is not expected where it was given, at the centre, but at the fixed radius
    // from it.
    EXPECT_NEAR(CDtPoint::GetDistance(&centre, &draw), 12, kTol);
    EXPECT_EQ(back.GetBasePoint(0).x, 15);
    // An index beyond the two base elements gives an element of kind 0 instead of failing.
    EXPECT_EQ(back.GetBaseElem(7).Kind, 0);

    // A record of another kind is cleared and refused.
    CQoDimArc line(&fig);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    // Renames the node in the stored record itself, so the regular read above has to come first.
    rec.SetDtNode("BaseModule::Dimension::Line");
    ASSERT_GE(fig.dtbCtrl.Update(rec), 0);
    EXPECT_EQ(line.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), -1);

    // Without its second extension line the dimension reads as invalid.
    CQoDimArc broken(*dim);
    // RemoveEnt takes the part out of the copy and returns it, and the test frees it. The part is
    // removed from a copy, so dim stays whole.
    delete broken.RemoveEnt(broken.FindEnt(broken.FindExtLine(1), nullptr));
    EXPECT_EQ(broken.AfterReadProc(), 0);
    EXPECT_FALSE(broken.IsValid(1));
}

// One dimension goes through a chain of edits, each starting from the state the last one left. The
// second extension opens 20 degrees at radius 20, 10 at radius 40, and keeps those 10 when the ray
// moves.
TEST_F(AngularDimension, ExtendedLinesKeepTheirOpeningsThroughEdits) {
    auto dim = Dim();
    ASSERT_EQ(dim->MakeDimension(At(0, 10), At(60, 10), DPoint{0, 0}, At(30, 20), nullptr), 1);
    double o1 = 10, o2 = 20;
    ASSERT_EQ(dim->SetExtDimLine(0x300000, 0, &o1, &o2), 1);
    // These pointers are read again after later edits, so ModifyDimension and StretchDimension
    // have to change the extensions in place and not replace them.
    CQoDimEntity* e1 = dim->FindExtDimensionLine(0);
    CQoDimEntity* e2 = dim->FindExtDimensionLine(1);
    ASSERT_NE(e1, nullptr);
    ASSERT_NE(e2, nullptr);
    DtArc a1{}, a2{};
    e1->GetArc(&a1);
    e2->GetArc(&a2);
    // The first extension crosses 0 degrees; adding 360 before fmod lets -10 and 350, or 0 and
    // 360, count as the same angle.
    EXPECT_NEAR(std::fmod(a1.As + 360, 360), 350, kTol);
    EXPECT_NEAR(std::fmod(a1.Ae + 360, 360), 0, kTol);
    EXPECT_NEAR(a2.As, 60, kTol);
    EXPECT_NEAR(a2.Ae, 80, kTol);
    // The extensions took over the tips at the shared ends, so the dimension line has none left.
    EXPECT_EQ(dim->FindDimensionLine()->GetTips(), 0);
    EXPECT_EQ(dim->FindDimensionLine()->GetTipe(), 0);
    // Both text bits at once are refused.
    EXPECT_EQ(dim->SetExtDimLine(0x300000, 0x300000, nullptr, nullptr), 0);

    // A larger radius keeps the arc lengths: the openings shrink by the ratio.
    const double length2 = CDtArc(a2).GetLength();
    ASSERT_EQ(dim->ModifyDimension(At(30, 40), nullptr), 1);
    // Length 20 * 20 * pi / 180, about 6.98, at radius 20 needs 10 degrees at radius 40, so the
    // arc now runs from 60 to 70.
    e2->GetArc(&a2);
    EXPECT_NEAR(a2.R, 40, kTol);
    EXPECT_NEAR(CDtArc(a2).GetLength(), length2, 1e-6);
    EXPECT_NEAR(a2.As, 60, kTol);
    EXPECT_NEAR(DimArc(*dim).R, 40, kTol);

    // Moving the second ray keeps the second opening beyond the new end.
    const double opening = CQoDimArc::GetInteriorAngle(a2);
    ASSERT_EQ(dim->StretchDimension(At(90, 10), 0), 1);
    e2->GetArc(&a2);
    EXPECT_NEAR(a2.As, 90, kTol);
    EXPECT_NEAR(a2.Ae, 90 + opening, kTol);
    EXPECT_NEAR(CQoDimArc::GetInteriorAngle(DimArc(*dim)), 90, kTol);
    EXPECT_NEAR(std::stod(static_cast<const char*>(dynamic_cast<CQoDimText*>(dim->FindDimText())->GetDimString(1))), 90,
                1e-9);

    // A reference axis lets only the line be replaced, by a line from the centre.
    auto axis = Dim();
    axis->SetPointCenter(DPoint{0, 0});
    ASSERT_EQ(axis->MakeDimension(1, Ray(45, 10), DPoint{5, 1}, nullptr), 1);
    ASSERT_EQ(axis->GetElem(1).Kind, kDtElemLine);
    // A point is refused, and so is the next line, which stays at x = 1 and misses the centre.
    // Both refusals leave the dimension fit for the stretch that succeeds.
    EXPECT_EQ(axis->StretchDimension(At(60, 10), 1), 0);
    EXPECT_EQ(axis->StretchDimension(DtLine{{1, 1}, {1, 8}}, 0), 0);
    ASSERT_EQ(axis->StretchDimension(Ray(30, 10), 0), 1);
    EXPECT_NEAR(CQoDimArc::GetInteriorAngle(DimArc(*axis)), 30, kTol);

    // Without the side bits both extended lines go and the text line comes back.
    ASSERT_EQ(dim->SetExtDimLine(0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(dim->FindExtDimensionLine(0), nullptr);
    EXPECT_EQ(dim->FindExtDimensionLine(1), nullptr);
}

// Only the direction from the centre counts, not the distance: (10, 1) lies well inside radius 20
// but its ray meets the arc near the start. (-5, 1) and (1, -5) miss the arc and return 0, and
// their codes 6 and 0 tell which end is nearer.
TEST_F(AngularDimension, ProbesAgainstTheArc) {
    auto dim = Dim();
    ASSERT_EQ(dim->MakeDimension(At(0, 10), At(90, 10), DPoint{0, 0}, At(45, 20), nullptr), 1);
    struct Case {
        DtElement probe;
        int result, code;
    };
    const Case cases[] = {{DimPointTarget(5, 5), 1, 3},          {DimPointTarget(10, 1), 1, 2},
                          {DimPointTarget(1, 10), 1, 4},         {DimPointTarget(-5, 1), 0, 6},
                          {DimPointTarget(1, -5), 0, 0},         {DimLineTarget(0, 0, 3, 3), 1, 3}};
    for (const Case& c : cases) {
        int code = -1;
        EXPECT_EQ(dim->CheckPointPosition(c.probe, &code), c.result);
        EXPECT_EQ(code, c.code);
    }
    DtElement arc{};
    arc.Kind = kDtElemArc;
    // An arc is neither of the two probe kinds and gives 0; the code pointer may be null.
    EXPECT_EQ(dim->CheckPointPosition(arc, nullptr), 0);
}

TEST_F(AngularDimension, ProcessTakesOnlyEvenZooms) {
    auto dim = Dim();
    ASSERT_EQ(dim->MakeDimension(At(0, 10), At(90, 10), DPoint{0, 0}, At(45, 20), nullptr), 1);
    ASSERT_GT(dim->Write(&fig.dtbCtrl, dtb, 0), 0);
    CQoDimArcProc proc;
    // Two copies of one record, so the uneven zoom starts from the unzoomed block.
    CQoDtbRecord even(*dim->GetDtbRecord()), uneven(*dim->GetDtbRecord());
    const DPoint base{0, 0}, two{2, 2}, twoThree{2, 3};
    // A factor of 2 about the origin takes the points (10, 0) and (0, 10) to 20 on their axes.
    proc.ZoomRecord(&even, &base, &two, 1);
    DimArcAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&even, &attr), 1);
    EXPECT_EQ(attr.Target1.Point.x, 20);
    EXPECT_EQ(attr.Target2.Point.y, 20);
    proc.ZoomRecord(&uneven, &base, &twoThree, 1);
    ASSERT_EQ(proc.GetExAttr(&uneven, &attr), 1);
    // With factors 2 and 3 the angle would not survive, so the block is marked invalid instead of
    // being scaled; reading it still returns 1.
    EXPECT_NE(attr.Head.DimAttr & DIMATTR_INVALID, 0u);

    // The process keeps the base class's name for the record.
    EXPECT_STREQ(proc.GetName(dim->GetDtbRecord()), CQoDimensionProc().GetName(dim->GetDtbRecord()));

    CQoDtbRecord moved(*dim->GetDtbRecord());
    const DPoint ofs{3, 4};
    // A move shifts the vertex along with the base elements: 0 + 3 and 10 + 3 in x.
    proc.PrllRecord(&moved, &ofs);
    ASSERT_EQ(proc.GetExAttr(&moved, &attr), 1);
    EXPECT_EQ(attr.Vertex.x, 3);
    EXPECT_EQ(attr.Target1.Point.x, 13);
}

}  // namespace
