// Serial arc-length dimensions: points entered from the measured arc and refused, the form
// handed to the members, full circles with one and with several pieces, moving the
// dimension arc, and the rebuilding after a write and read (arcs, points, circle flag and
// order, members that match no point), with the process's name and its hit list.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_alserial_proc.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_arc_len_testing.h"
#include "cad/kernel/dimension/qo_dim_diameter_testing.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_node_testing.h"
#include "cad/kernel/dimension/qo_dim_serial_read.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/files/test_folder.h"

namespace {

constexpr double kTol = 1e-6;

DtArc Arc(double r, double as, double ae, std::uint16_t condition = 0) { return DimTestArc(r, as, ae, condition); }
DPoint Polar(double r, double deg) { return DimTestPolar(r, deg); }

double DirectionOf(const DtElement& e) { return std::atan2(e.Elem.Point.y, e.Elem.Point.x) * 180 / 3.141592653589793; }

class ALSerialDimension : public CircleDimensionTest<CQoDimALSerial> {
protected:
    std::unique_ptr<CQoDimALSerial> Series(const DtArc& arc, const std::vector<double>& more) {
        auto s = std::make_unique<CQoDimALSerial>(&fig);
        s->SetDimInfo(&info);
        s->SetOrgArc(arc);
        for (double a : more) EXPECT_GE(s->AddElem(Polar(arc.R, a)), 0) << a;
        return s;
    }
    static std::vector<std::string> Texts(CQoDimALSerial& s) {
        std::vector<std::string> out;
        for (int i = 0; i < s.GetDimensionCount(); ++i)
            out.emplace_back(s.FindDimText(i)->GetText(nullptr, nullptr, nullptr, nullptr));
        return out;
    }
    static std::vector<double> Directions(CQoDimALSerial& s) {
        std::vector<double> out;
        for (int i = 0; i < s.GetElemCount(); ++i) {
            double a = DirectionOf(s.GetElem(i));
            if (a < -1e-9) a += 360;
            out.push_back(std::round(a * 1e6) / 1e6);
        }
        return out;
    }
};

TEST_F(ALSerialDimension, ElementsFromTheMeasuredArc) {
    auto s = Series(Arc(10, 0, 90), {});
    ASSERT_EQ(s->GetElemCount(), 2);
    EXPECT_NEAR(s->GetElem(0).Elem.Point.x, 10, kTol);
    EXPECT_NEAR(s->GetElem(1).Elem.Point.y, 10, kTol);
    EXPECT_THROW(s->GetElem(2), CInvalidArgException);
    // An arc on another circle is refused; one whose end repeats a point adds the other.
    DtArc other = Arc(10, 0, 45);
    other.Center = DPoint{1, 0};
    EXPECT_EQ(s->AddElem(other), -1);
    EXPECT_EQ(s->AddElem(Arc(10, 90, 135)), 2);
    EXPECT_EQ(s->GetElemCount(), 3);
    DtElement arcElem{};
    arcElem.Kind = kDtElemArc;
    EXPECT_EQ(s->SetElem(0, arcElem), 0);
    // Without a measured arc nothing is taken and nothing is built.
    CQoDimALSerial bare(&fig);
    bare.SetDimInfo(&info);
    EXPECT_EQ(bare.AddElem(DPoint{1, 0}), -1);
    EXPECT_EQ(bare.MakeDimension(2, DPoint{20, 0}, nullptr), 0);
    EXPECT_EQ(bare.ModifyDimension(DPoint{20, 0}), 0);
    // Before it is built no centre is known: a line is not tested against one.
    EXPECT_EQ(bare.CheckPointPosition(DtLine{{5, 5}, {6, 5}}, nullptr), 0);
}

TEST_F(ALSerialDimension, MembersAndTheirForm) {
    struct Case {
        const char* name;
        DtArc arc;
        std::vector<double> more;
        int asked, form;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"one piece", Arc(10, 0, 90), {}, 2, 2, {"15.71"}},
        {"three points keep the asked form", Arc(10, 0, 90), {45}, 1, 1, {"7.85", "7.85"}},
        {"four points are radial", Arc(10, 0, 180), {120, 60}, 1, 2, {"10.47", "10.47", "10.47"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Series(c.arc, c.more);
        ASSERT_EQ(s->MakeDimension(c.asked, Polar(20, 30), nullptr), 1);
        EXPECT_EQ(s->GetType(), c.form);
        EXPECT_EQ(Texts(*s), c.texts);
        EXPECT_EQ(s->IsCircle(), 0);
        // All members lie on the first member's dimension arc.
        ASSERT_NE(s->GetDimArc(), nullptr);
        for (int i = 0; i < s->GetDimensionCount(); ++i) {
            DtArc d{};
            ASSERT_TRUE(s->FindDimensionLine(i)->GetArc(&d));
            EXPECT_NEAR(d.R, s->GetDimArc()->R, kTol);
        }
        EXPECT_EQ(s->IsCW(), 0);
        // Only the first member carries the first mark.
        EXPECT_NE(s->FindDimension(0)->GetDimAttr() & DIMATTR_FIRST, 0u);
        if (s->GetDimensionCount() > 1) {
            EXPECT_EQ(s->FindDimension(1)->GetDimAttr() & DIMATTR_FIRST, 0u);
        }
    }
}

TEST_F(ALSerialDimension, FullCircles) {
    // Marked as a full circle: stored 0 to 360 without the mark, its start entered twice,
    // one member over the whole circumference.
    auto whole = Series(Arc(10, 30, 390, 2), {});
    ASSERT_NE(whole->GetOrgArc(), nullptr);
    EXPECT_EQ(whole->GetOrgArc()->As, 0);
    EXPECT_EQ(whole->GetOrgArc()->Ae, 360);
    EXPECT_EQ(whole->GetOrgArc()->Condition & 2, 0);
    ASSERT_EQ(whole->GetElemCount(), 2);
    ASSERT_EQ(whole->MakeDimension(2, Polar(14, 0), nullptr), 1);
    EXPECT_EQ(Texts(*whole), (std::vector<std::string>{"62.83"}));
    // More points measure the pieces between them, closed back to the first.
    auto pieces = Series(Arc(10, 0, 360, 2), {90, 180});
    ASSERT_EQ(pieces->MakeDimension(2, Polar(14, 45), nullptr), 1);
    EXPECT_EQ(pieces->IsCircle(), 1);
    EXPECT_EQ(Texts(*pieces), (std::vector<std::string>{"15.71", "15.71", "31.42"}));
    // The joint at the first point shows only the first member's extension line.
    EXPECT_EQ(pieces->FindExtLine(0, 0)->IsVisible(), 1);
    EXPECT_EQ(pieces->FindExtLine(2, 1)->IsVisible(), 0);
    EXPECT_EQ(pieces->FindExtLine(1, 0)->IsVisible(), 0);
}

TEST_F(ALSerialDimension, MovingTheDimensionArc) {
    auto s = Series(Arc(10, 0, 90), {45});
    ASSERT_EQ(s->MakeDimension(2, Polar(20, 30), nullptr), 1);
    EXPECT_EQ(s->ModifyDimension(Polar(20, 60)), 0) << "already on that radius";
    EXPECT_EQ(s->ModifyDimension(DPoint{0, 0}), 0);
    ASSERT_EQ(s->ModifyDimension(Polar(30, 60)), 1);
    for (int i = 0; i < 2; ++i) {
        DtArc d{};
        ASSERT_TRUE(s->FindDimensionLine(i)->GetArc(&d));
        EXPECT_NEAR(d.R, 30, kTol) << i;
    }
    EXPECT_NEAR(s->GetDrawPoint().y, Polar(30, 60).y, kTol);
    // A parallel series passes no factor: every member moves to the point by itself.
    auto parallel = Series(Arc(10, 0, 90), {45});
    ASSERT_EQ(parallel->MakeDimension(1, Polar(15, 30), nullptr), 1);
    ASSERT_EQ(parallel->ModifyDimension(Polar(25, 30)), 1);
    int where = 0;
    EXPECT_EQ(parallel->CheckPointPosition(Polar(1, 20), &where), 1);
}

TEST_F(ALSerialDimension, WriteAndReadRebuildTheSeries) {
    auto s = Series(Arc(10, 0, 360, 2), {200, 90});
    ASSERT_EQ(s->MakeDimension(2, Polar(15, 45), nullptr), 1);
    ASSERT_EQ(s->GetDimensionCount(), 3);
    const long no = s->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Dimension::ALSerial");
    EXPECT_EQ(StoredBlock(no, "CQoDimALSerialProc").size(), sizeof(DimASerialAttr));
    CQoDimALSerialProc proc;
    EXPECT_EQ(std::string(proc.GetName(&rec)), "円弧長寸法");

    auto back = ReadBack(no);
    EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
    EXPECT_EQ(back->IsCircle(), 1);
    EXPECT_EQ(back->GetDimensionCount(), 3);
    EXPECT_EQ(Directions(*back), (std::vector<double>{0, 90, 200}));
    EXPECT_EQ(Texts(*back), Texts(*s));
    ASSERT_NE(back->GetDimArc(), nullptr);
    EXPECT_NEAR(back->GetDimArc()->R, 15, kTol);
    EXPECT_NEAR(std::hypot(back->GetDrawPoint().x, back->GetDrawPoint().y), 15, kTol);
    ASSERT_NE(back->GetOrgArc(), nullptr);
    EXPECT_NEAR(back->GetOrgArc()->R, 10, kTol);
    EXPECT_NE(back->FindDimension(0)->GetDimAttr() & DIMATTR_FIRST, 0u);
    ASSERT_NE(back->GetDimInfo(), nullptr);
    EXPECT_EQ(back->GetDimInfo()->ELExtension, info.ELExtension);
    // A record of another kind is refused.
    CQoDimArcLen single(&fig);
    single.SetDimInfo(&info);
    ASSERT_EQ(single.MakeDimension(2, Arc(10, 0, 90), Polar(20, 45), nullptr), 1);
    CQoDimALSerial wrong(&fig);
    EXPECT_LT(wrong.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(single.Write(&fig.dtbCtrl, dtb, 0))), 0);
}

TEST_F(ALSerialDimension, BlockBytesAndTheOlderFloatLayout) {
    auto s = Series(Arc(10, 0, 90), {});
    ASSERT_EQ(s->MakeDimension(2, Polar(20, 45), nullptr), 1);
    const long no = s->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    EXPECT_EQ(StoredBlock(no, "CQoDimALSerialProc"),
              FromHex("00200100" "00000000" "1e000000"                   // head, version 30
                      "0000000000000440" "0000000000000440"             // height, width 2.5
                      "000000000000d03f" "0000000000000000"             // space 0.25, angle
                      "0000000000000000" "000000000000f03f"             // slant, line space 1
                      "0000000000000000"                                // ChrAttr
                      "0000" "0200" "0000000001010000" "03000000"       // style, decimals, line, Attr
                      "000000000000f03f" "0000000000000040"             // TextGapL 1, ELExtension 2
                      "000000000000f03f" "0000000000001440"             // ELOffset 1, DLExtension 5
                      "0000000000000000" "01000000" "0000"));           // DLOffset, 1 part, kept zeros
    // A version-20 block of floats, as older figures hold it, is rewritten when loaded.
    const std::vector<std::uint8_t> old = FromHex(
        "00200100" "00000000" "14000000"
        "00006040" "00004040" "0000003f" "00000000" "00000000" "0000803f"  // 3.5 3 0.5 0 0 1
        "0000000000000000" "0200" "0100" "0100000001010000" "02000000"
        "0000c03f" "00000040" "0000803f" "0000a040" "00000000"            // 1.5 2 1 5 0
        "01000000" "0100");
    ASSERT_EQ(old.size(), 86u);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    rec.SetEntityProc("CQoDimALSerialProc", old.data(), static_cast<std::uint32_t>(old.size()));
    CQoDimALSerialProc proc;
    DimASerialAttr attr{};
    EXPECT_EQ(proc.GetExAttr(&rec, &attr), 0);
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    std::uint32_t size = 0;
    ASSERT_NE(proc.GetExAttr(&rec, &size), nullptr);
    EXPECT_EQ(size, sizeof(DimASerialAttr));
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(attr.Settings.Version, 30);
    EXPECT_EQ(attr.Settings.CharInfo.Height, 3.5);
    EXPECT_EQ(attr.Settings.StyleNo, 2);
    EXPECT_EQ(attr.TextGapL, 1.5);
    EXPECT_EQ(attr.DLExtension, 5);
    EXPECT_EQ(attr.ELOffset, 1);
    EXPECT_EQ(attr.DigitsZero, 1);
}

TEST_F(ALSerialDimension, ReadingWithoutFirstMarkAndOnASemicircle) {
    // A semicircle split at 0 and 180 degrees: each member once, closed.
    auto s = Series(Arc(10, 0, 360, 2), {180});
    ASSERT_EQ(s->MakeDimension(2, Polar(15, 90), nullptr), 1);
    ASSERT_EQ(s->GetDimensionCount(), 2);
    s->FindDimension(0)->SetDimAttr(s->FindDimension(0)->GetDimAttr() & ~DIMATTR_FIRST);
    auto back = ReadBack(s->Write(&fig.dtbCtrl, dtb, 0));
    EXPECT_EQ(back->GetEntCount(), 2);
    EXPECT_EQ(back->GetDimensionCount(), 2);
    EXPECT_EQ(back->IsCircle(), 1);
    EXPECT_EQ(Directions(*back), (std::vector<double>{0, 180}));
    EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
}

TEST_F(ALSerialDimension, InconsistentMembersMarkTheSeriesInvalid) {
    auto s = Series(Arc(10, 0, 90), {45});
    ASSERT_EQ(s->MakeDimension(2, Polar(20, 30), nullptr), 1);
    // A further member that starts at no point (its end repeats one) stays behind the
    // others, and the series is marked invalid.
    auto* extra = static_cast<CQoDimArcLen*>(s->FindDimension(1)->Clone());
    extra->SetDimAttr(extra->GetDimAttr() & ~DIMATTR_FIRST);
    DimArcLenAttr attr{};
    extra->GetDimArcLenAttr(&attr);
    attr.Arc.As = 60;
    extra->SetDimArcLenAttr(attr);
    s->AddEntTail(extra, 0);
    ASSERT_EQ(qoDimALSerialAfterRead(s.get()), 0);
    EXPECT_NE(s->GetDimAttr() & DIMATTR_INVALID, 0u);
    ASSERT_EQ(s->GetEntCount(), 3);
    EXPECT_EQ(s->GetEntTail(), extra);
    EXPECT_EQ(Directions(*s), (std::vector<double>{0, 45, 90}));

    // A member marked invalid makes the series invalid as read.
    auto t = Series(Arc(10, 0, 90), {45});
    ASSERT_EQ(t->MakeDimension(2, Polar(20, 30), nullptr), 1);
    t->FindDimension(1)->SetDimAttr(t->FindDimension(1)->GetDimAttr() | DIMATTR_INVALID);
    auto back = ReadBack(t->Write(&fig.dtbCtrl, dtb, 0));
    EXPECT_NE(back->GetDimAttr() & DIMATTR_INVALID, 0u);
}

TEST_F(ALSerialDimension, ReadingRepairsJointsAndTakesTheFirstMembersLook) {
    auto s = Series(Arc(10, 0, 90), {45});
    ASSERT_EQ(s->MakeDimension(2, Polar(20, 30), nullptr), 1);
    // The first member's dimension line drawn with pen 5, colour 7, style 2.
    CQoDimEntity* line = s->FindDimensionLine(0);
    LinAttr pen{};
    line->GetDtbRecord()->GetLineAttr(&pen);
    pen.Pen = 5;
    pen.ColorNo = 7;
    pen.Style = 2;
    line->GetDtbRecord()->SetLineAttr(&pen);
    // The hidden line at the shared point stands on another base than the drawn one.
    auto* drawn = dynamic_cast<CQoDimExtLine*>(s->FindExtLine(0, 1));
    auto* hidden = dynamic_cast<CQoDimExtLine*>(s->FindExtLine(1, 0));
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(hidden, nullptr);
    ASSERT_EQ(drawn->IsVisible(), 1);
    ASSERT_EQ(hidden->IsVisible(), 0);
    DimExtLineAttr moved{};
    hidden->GetExtLineAttr(&moved);
    moved.Base.Point = Polar(10, 50);
    hidden->SetExtLineAttr(moved);
    hidden->SetLine(Polar(11, 50), Polar(22, 50), 0);

    auto back = ReadBack(s->Write(&fig.dtbCtrl, dtb, 0));
    EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
    auto* repaired = dynamic_cast<CQoDimExtLine*>(back->FindExtLine(1, 0));
    ASSERT_NE(repaired, nullptr);
    const DPoint base = repaired->GetBasePoint();
    EXPECT_NEAR(base.x, Polar(10, 45).x, kTol);
    EXPECT_NEAR(base.y, Polar(10, 45).y, kTol);
    EXPECT_NE(repaired->GetDimAttr() & DIMATTR_FIRST, 0u);
    ASSERT_NE(back->GetDimInfo(), nullptr);
    EXPECT_EQ(back->GetDimInfo()->LineAttr.Pen, 5);
    EXPECT_EQ(back->GetDimInfo()->LineAttr.ColorNo, 7);
    EXPECT_EQ(back->GetDimInfo()->LineAttr.Style, 2);
    EXPECT_EQ(back->GetDimInfo()->LineAttr.Tips, info.LineAttr.Tips);
    EXPECT_EQ(back->GetDimInfo()->CharInfo.Height, info.CharInfo.Height);
}

TEST_F(ALSerialDimension, OuterEndsExtendedWithoutArrowheads) {
    auto s = Series(Arc(10, 0, 90), {45});
    ASSERT_EQ(s->MakeDimension(2, Polar(20, 30), 1, nullptr), 1);
    EXPECT_NE(s->FindExtDimensionLine(0, 0), nullptr);
    EXPECT_EQ(s->FindExtDimensionLine(0, 1), nullptr);
    EXPECT_NE(s->FindExtDimensionLine(1, 1), nullptr);
    int tips = -1, tipe = -1;
    s->FindDimensionLine(0)->GetTip(&tips, &tipe);
    EXPECT_EQ(tips, 0);
    EXPECT_EQ(tipe, 0);
}

TEST_F(ALSerialDimension, AddingPointsSplitsAndCloses) {
    auto unbuilt = Series(Arc(10, 0, 180), {});
    EXPECT_EQ(unbuilt->AddDimension(Polar(10, 90)), 0) << "no dimension arc yet";
    auto parallel = Series(Arc(10, 0, 90), {});
    ASSERT_EQ(parallel->MakeDimension(1, Polar(15, 45), nullptr), 1);
    EXPECT_EQ(parallel->AddDimension(Polar(10, 30)), 0) << "form 1";

    auto s = Series(Arc(10, 0, 180), {});
    ASSERT_EQ(s->MakeDimension(2, Polar(15, 90), nullptr), 1);
    EXPECT_EQ(s->AddDimension(DPoint{0, 0}), 0) << "the centre";
    // A point inside the one piece shortens it and adds the rest after it.
    ASSERT_EQ(s->AddDimension(Polar(10, 60)), 1);
    EXPECT_EQ(Texts(*s), (std::vector<std::string>{"10.47", "20.94"}));
    EXPECT_NE(s->FindDimension(0)->GetDimAttr() & DIMATTR_FIRST, 0u);
    EXPECT_EQ(s->FindDimension(1)->GetDimAttr() & DIMATTR_FIRST, 0u);
    // The first point again closes the chain, once.
    ASSERT_EQ(s->AddDimension(s->GetElem(0)), 1);
    EXPECT_EQ(s->IsCircle(), 1);
    EXPECT_EQ(Texts(*s), (std::vector<std::string>{"10.47", "20.94", "31.42"}));
    EXPECT_EQ(s->AddDimension(s->GetElem(0)), 0);
    // A point that cannot be measured leaves the chain as it was.
    const int count = s->GetElemCount();
    EXPECT_EQ(s->AddDimension(Polar(10, 60)), 0);
    EXPECT_EQ(s->GetElemCount(), count);
}

TEST_F(ALSerialDimension, OpeningChoosingTheFirstAndANewSetting) {
    auto s = Series(Arc(10, 0, 360, 2), {90, 180});
    ASSERT_EQ(s->MakeDimension(2, Polar(14, 45), nullptr), 1);
    ASSERT_EQ(s->IsCircle(), 1);
    // The first member again: the list is not turned.
    CQoDimEntity* head = s->GetEntHead();
    EXPECT_EQ(s->SetFirst(s->GetEntHeadPosition()), 1);
    EXPECT_EQ(s->GetEntHead(), head);
    // Affixes and arrowheads survive a new setting.
    auto* text = dynamic_cast<CQoDimText*>(s->FindDimText(1));
    ASSERT_NE(text, nullptr);
    text->ModifyPrefix("L=");
    s->FindDimensionLine(0)->SetTip(3, 3);
    DimInfo bigger = info;
    bigger.CharInfo.Height = 5;
    ASSERT_EQ(s->ModifyDimension(&bigger, 1), 1);
    EXPECT_EQ(s->IsCircle(), 1);
    EXPECT_EQ(s->GetDimensionCount(), 3);
    EXPECT_EQ(std::string(s->FindDimText(1)->GetText(nullptr, nullptr, nullptr, nullptr)), "L=15.71");
    EXPECT_EQ(Tips(s->FindDimensionLine(0)), (std::vector<int>{3, 3}));
    EXPECT_EQ(s->GetDimInfo()->CharInfo.Height, 5);
    EXPECT_NE(s->FindDimension(0)->GetDimAttr() & DIMATTR_FIRST, 0u);
    EXPECT_EQ(s->FindDimension(1)->GetDimAttr() & DIMATTR_FIRST, 0u);
    // Removing the member at the second point opens the chain there.
    POSITION second = s->GetEntHeadPosition();
    s->GetEntNext(second);
    second = s->FindEnt(s->FindDimension(1), nullptr);
    CQoDimEntity* third = s->FindDimension(2);
    ASSERT_EQ(s->DeleteDimension(second), 1);
    EXPECT_EQ(s->IsCircle(), 0);
    EXPECT_EQ(s->GetDimensionCount(), 2);
    EXPECT_EQ(s->FindDimension(0), third);
    EXPECT_NE(third->GetDimAttr() & DIMATTR_FIRST, 0u);
    // An open chain stays as it is.
    EXPECT_EQ(s->DeleteDimension(s->GetEntHeadPosition()), 1);
    EXPECT_EQ(s->GetDimensionCount(), 2);
}

TEST_F(ALSerialDimension, StretchingAMemberMovesOrSwallowsItsNeighbours) {
    // The end of the first member moved into the second trims the second to meet it.
    auto s = Series(Arc(10, 0, 120), {60});
    ASSERT_EQ(s->MakeDimension(2, Polar(15, 30), nullptr), 1);
    const DtLine across{Polar(5, 90), Polar(15, 90)};
    EXPECT_EQ(s->StretchDimension(s->GetEntHeadPosition(), across, 0, 0, 0), 0);  // members take points only
    EXPECT_EQ(Texts(*s), (std::vector<std::string>{"10.47", "10.47"}));
    ASSERT_EQ(s->StretchDimension(s->GetEntHeadPosition(), Polar(10, 90), 0, 0, 0), 1);
    EXPECT_EQ(Texts(*s), (std::vector<std::string>{"15.71", "5.24"}));
    // Moved over the whole second member, the second is marked to be deleted.
    auto t = Series(Arc(10, 0, 120), {60});
    ASSERT_EQ(t->MakeDimension(2, Polar(15, 30), nullptr), 1);
    CQoDimEntity* second = t->FindDimension(1);
    ASSERT_EQ(t->StretchDimension(t->GetEntHeadPosition(), Polar(10, 120), 0, 0, 0), 1);
    EXPECT_EQ(second->IsDeleteNext(), 1);
    EXPECT_EQ(t->GetDimensionCount(), 1);
    // The end of the closing member of a closed chain moved: the chain opens, the first
    // member keeps the first mark.
    auto c = Series(Arc(10, 0, 360, 2), {90, 180});
    ASSERT_EQ(c->MakeDimension(2, Polar(14, 45), nullptr), 1);
    CQoDimEntity* first = c->FindDimension(0);
    ASSERT_EQ(c->StretchDimension(c->GetEntTailPosition(), Polar(10, 340), 0, 0, 0), 1);
    EXPECT_EQ(c->IsCircle(), 0);
    EXPECT_EQ(c->FindDimension(0), first);
    EXPECT_NE(first->GetDimAttr() & DIMATTR_FIRST, 0u);
    // With keepClosed the chain stays closed.
    auto k = Series(Arc(10, 0, 360, 2), {90, 180});
    ASSERT_EQ(k->MakeDimension(2, Polar(14, 45), nullptr), 1);
    ASSERT_EQ(k->StretchDimension(k->FindEnt(k->FindDimension(0), nullptr), Polar(10, 60), 0, 0, 1), 1);
    EXPECT_EQ(k->IsCircle(), 1);
}

TEST_F(ALSerialDimension, APickListsTheSeriesWithoutItsMembers) {
    ASSERT_EQ(DimActiveLayer(fig), 1);
    auto s = Series(Arc(10, 0, 90), {45});
    ASSERT_EQ(s->MakeDimension(2, Polar(20, 30), nullptr), 1);
    const long no = s->Write(&fig.dtbCtrl, dtb, 1);
    ASSERT_GT(no, 0);
    // Every level is searched, so the members could be listed beside their chain.
    CQoSch sch(&fig, dtb);
    sch.SetMode(0x100000, kSchModeEntry | kSchModeTree);
    const DPoint at = Polar(20, 20);
    ASSERT_EQ(sch.SchElem(-2, &at, 1.0), 1);
    const std::vector<SchElem> hits = sch.GetDataSchElem();
    ASSERT_FALSE(hits.empty());
    for (const SchElem& hit : hits) {
        CQoDtbRecord rec;
        ASSERT_GE(fig.dtbCtrl.Read(dtb, hit.ElemNo, &rec), 0);
        EXPECT_STRNE(rec.GetEntityProcName(), "CQoDimArcLenProc") << hit.ElemNo;
    }
    EXPECT_EQ(hits.front().ElemNo, static_cast<std::uint32_t>(no));
}

// Both arc-length kinds through a figure file: the save's cleaning keeps them, the load
// reads them back whole.
TEST(ArcLenDimensionFile, SavedAndLoadedWithTheFigure) {
    platform::files::TestFolder folder{"qo_dim_arc_len_file"};
    const std::string path = folder.path() + "/arcs.fig";
    const DimInfo info = DimLineSetting();
    long singleNo = 0, serialNo = 0;
    {
        CQoFig fig{-1, DefaultFigServices()};
        const int dtb = fig.GetDtbCtrl()->FindName(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        CQoDimArcLen single(&fig);
        single.SetDimInfo(&info);
        ASSERT_EQ(single.MakeDimension(2, Arc(10, 0, 360, 2), Polar(14, 0), nullptr), 1);
        singleNo = single.Write(fig.GetDtbCtrl(), dtb, 0);
        CQoDimALSerial serial(&fig);
        serial.SetDimInfo(&info);
        serial.SetOrgArc(Arc(10, 0, 180));
        serial.AddElem(Polar(10, 60));
        ASSERT_EQ(serial.MakeDimension(2, Polar(20, 30), nullptr), 1);
        serialNo = serial.Write(fig.GetDtbCtrl(), dtb, 0);
        ASSERT_GT(singleNo, 0);
        ASSERT_GT(serialNo, 0);
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
    const int dtb = back.GetDtbCtrl()->FindName(kStandardDtbName);
    CQoDimArcLen single(&back);
    ASSERT_GE(single.Read(back.GetDtbCtrl(), dtb, static_cast<unsigned long>(singleNo)), 0);
    EXPECT_TRUE(single.IsValid(1));
    EXPECT_EQ(single.GetType(), 3);
    EXPECT_EQ(std::string(single.FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr)), "62.83");
    CQoDimALSerial serial(&back);
    ASSERT_GE(serial.Read(back.GetDtbCtrl(), dtb, static_cast<unsigned long>(serialNo)), 0);
    EXPECT_TRUE(serial.IsValid(1));
    EXPECT_EQ(serial.GetDimensionCount(), 2);
    EXPECT_EQ(serial.GetElemCount(), 3);
    EXPECT_EQ(std::string(serial.FindDimText(1)->GetText(nullptr, nullptr, nullptr, nullptr)), "20.94");
}

}  // namespace

TEST_F(ALSerialDimension, ANewSettingKeepsTheRebuiltPartsOwnRoles) {
    // The first member's text moved out onto an extended dimension line; the rebuild puts
    // it back on the dimension line, which keeps carrying it while it takes the old
    // line's arrowhead attributes.
    auto s = Series(Arc(10, 0, 120), {60});
    ASSERT_EQ(s->MakeDimension(2, Polar(15, 30), nullptr), 1);
    auto* m0 = dynamic_cast<CQoDimArcLen*>(s->FindDimension(0));
    ASSERT_EQ(m0->SetExtDimLine(0x100000, 0x100000, nullptr, nullptr), 1);
    ASSERT_EQ(s->FindDimensionLine(0)->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    auto* oldLine = dynamic_cast<CQoDimTipArrow*>(s->FindDimensionLine(0));
    ASSERT_NE(oldLine, nullptr);
    DimTipArrowAttr sized{};
    ASSERT_NE(oldLine->GetTipArrowAttr(&sized), 0);
    sized.SizeFlags = 1;
    sized.SizeTips = 2.5;
    oldLine->SetTipArrowAttr(sized);
    ASSERT_EQ(s->ModifyDimension(&info, 1), 1);
    auto* line = dynamic_cast<CQoDimTipArrow*>(s->FindDimensionLine(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetDimAttr() & (DIMATTR_DIM | DIMATTR_TEXTLINE), DIMATTR_DIM | DIMATTR_TEXTLINE);
    EXPECT_EQ(s->FindExtDimensionLine(0, 0), nullptr);
    DimTipArrowAttr kept{};
    ASSERT_NE(line->GetTipArrowAttr(&kept), 0);
    EXPECT_EQ(kept.SizeFlags, 1u);
    EXPECT_NEAR(kept.SizeTips, 2.5, kTol);
}
