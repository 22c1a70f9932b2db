/*
 * Tests the clothoid's entity processors on records stored in a test database. A fixture builds
 * clothoids from one fixed definition, the tests edit or resolve them through the registered
 * processors, and the definition is then read back to see whether it followed the edit. Where an
 * edit or a resolve ends in a plain polyline, the tests look at what survives on it: the tip sizes
 * or the attached definition. The last test covers the explanation text, the length and the
 * standard check.
 */
#include "cad/converters/entities/ent_clothoid_proc.h"

#include <cstring>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"

namespace {

class ClothoidProcTest : public EntFigTest {
protected:
    // Builds the clothoid the tests share. MakePolyline has to follow SetDtClothoid because the
    // points are computed from the definition. The tests rely on A = 60 and EndLength = 40 for
    // their expected values.
    CWardleRec Clothoid(double angle = 30, int tips = 0) {
        CWardleRec rec;
        rec.InitZuCvRecord();
        DtZuClothoid dt{};
        dt.Base = {100, 50};
        dt.Angle = angle;
        dt.A = 60;
        dt.EndLength = 40;
        dt.Terms = 8;
        dt.Pitch = 2;
        rec.SetDtClothoid(&dt);
        rec.MakePolyline();
        rec.SetTips(tips);
        return Stored(rec);
    }

    // Goes through a temporary CWardleRec, so the definition can also be read from a general
    // record such as the one Reread returns.
    static DtZuClothoid Def(const CQoDtbRecord& rec) {
        DtZuClothoid dt{};
        CWardleRec(rec).GetDtClothoid(&dt);
        return dt;
    }

    CWardleEntityProc* proc_ = Registered<CWardleEntityProc>("CWardleEntityProc");
};

TEST_F(ClothoidProcTest, CodesAndAngleNormalisation) {
    ASSERT_NE(proc_, nullptr);
    EXPECT_EQ(proc_->GetZuCvDType(), 9);
    EXPECT_EQ(proc_->GetEType(), 32);
    EXPECT_STREQ(proc_->GetName(nullptr), "クロソイド");
    EXPECT_STREQ(proc_->GetClothoidProcName(), "CWardleEntityProc");
    EXPECT_EQ(proc_->GetZuCvPropertyEntityProc(nullptr),
              Registered<CWardlePropertyEntityProc>("CWardlePropertyEntityProc"));
    const struct {
        double in, out;
    } angles[] = {{370, 10}, {-30, 330}, {-360, 0}, {720, 0}, {359.5, 359.5}, {-720.25, 359.75}};
    // Whole turns are added or removed until the angle fits: -720.25 needs three turns, -720.25 +
    // 1080 = 359.75, while 720 lands on 0 and not on 360.
    for (const auto& a : angles) EXPECT_DOUBLE_EQ(EntNormaliseAlignment(a.in), a.out) << a.in;

    CWardleRec rec = Clothoid(350);
    const DPoint centre{0, 0};
    ASSERT_EQ(proc_->RoteRecord(&rec, &centre, 20), 1);
    // 350 + 20 = 370, which wraps to 10; the second record covers the other side, where 10 - 40 =
    // -30 becomes 330.
    EXPECT_NEAR(Def(rec).Angle, 10, 1e-9);
    CWardleRec other = Clothoid(10);
    ASSERT_EQ(proc_->RoteRecord(&other, &centre, -40), 1);
    EXPECT_NEAR(Def(other).Angle, 330, 1e-9);
}

TEST_F(ClothoidProcTest, UniformZoomKeepsTheClothoidAndOtherZoomsMakeAPolyline) {
    CWardleRec rec = Clothoid();
    _ZuCvTipInfo tip{1, 2, 3, 4, 20};
    ASSERT_EQ(proc_->SetZuCvTipInfo(&rec, &tip), 1);
    const DPoint base{100, 50}, uniform{2, 2};
    ASSERT_EQ(proc_->ZoomRecord(&rec, &base, &uniform, 0), 1);
    // The ratio of 2 acts on the definition itself, so A goes from 60 to 120 and the record stays
    // a clothoid.
    EXPECT_DOUBLE_EQ(Def(rec).A, 120);
    EXPECT_EQ(CWardleRec(rec).IsWardleRec(), 1);
    const DPoint zero{0, 0};
    // A zero ratio is refused with 0, and the next line shows that A keeps the 120 of the zoom
    // before.
    EXPECT_EQ(proc_->ZoomRecord(&rec, &base, &zero, 0), 0);
    EXPECT_DOUBLE_EQ(Def(rec).A, 120);

    const DPoint stretch{2, 1};
    proc_->ZoomRecord(&rec, &base, &stretch, 0);
    CZuCvPolylineRec poly(rec);
    EXPECT_EQ(poly.IsZuCvPolylineRec(), 1);
    // After the uneven zoom the clothoid data is gone, but the tip sizes set at the start must
    // have moved to the polyline data; the EndArrow of 3 proves it.
    EXPECT_EQ(CWardleRec(rec).GetWardleData(), nullptr);
    ASSERT_NE(poly.GetZuCvPolylineData(), nullptr);
    EXPECT_DOUBLE_EQ(poly.GetZuCvPolylineData()->TipInfo.EndArrow, 3);
}

TEST_F(ClothoidProcTest, GroupAppliesEverythingButTheLength) {
    auto* prop = Registered<CWardlePropertyEntityProc>("CWardlePropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    CWardleRec rec = Clothoid();
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
    const int at = block.FindItemKind(60000);
    ASSERT_GE(at, 0);
    // The items follow the group header without gaps, so the test can address item 60000 + i as at
    // + i from here on.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(block.GetAt(at + i)->m_nKind, 60000 + i);
    double lower = -1;
    int lowerMode = 0, upperMode = -1;
    block.GetAt(at + 4)->GetLimit(&lower, &lowerMode, &upperMode, nullptr);
    EXPECT_EQ(lowerMode, 17);
    EXPECT_EQ(upperMode, 0);
    EXPECT_STREQ(block.GetAt(at + 8)->m_strChoice.GetString(), "左向き\n右向き");

    const int before = CWardleRec(Reread(rec)).GetDtPolyLine()->Count;
    // The 999 must not reach the record: the end length expected below is the 60 given to item 7.
    block.GetAt(at + 1)->SetValue(999.0);
    block.GetAt(at + 8)->SetValue(1);
    block.GetAt(at + 7)->SetValue(60.0);
    ASSERT_EQ(prop->ModifyRecord(&rec, &block), 1);
    const CZuCvRecord stored = Reread(rec);
    EXPECT_EQ(Def(stored).Direction, 1);
    EXPECT_DOUBLE_EQ(Def(stored).EndLength, 60);
    EXPECT_GT(stored.GetDtPolyLine()->Count, before);  // recomputed for the longer curve
}

TEST_F(ClothoidProcTest, ResolveKeepsTheDefinitionOnThePolyline) {
    CWardleRec rec = Clothoid();
    // The element number is kept because the resolved polyline is read back from the database
    // under that same number.
    const std::uint32_t no = rec.GetElemNo();
    ASSERT_EQ(proc_->Resolve(&rec, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
    CZuCvRecord back;
    ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, no, &back), 0);
    EXPECT_EQ(back.GetEntityProcName(), nullptr);
    std::uint32_t size = 0;
    const auto* def = static_cast<const DtZuClothoid*>(back.GetSubExAttr("DTZUCLOTHOID", &size));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(size, 64u);
    DtZuClothoid copy{};
    // The attribute arrives as raw bytes, so it is copied into a real structure before a field is
    // read.
    std::memcpy(&copy, def, sizeof copy);
    EXPECT_DOUBLE_EQ(copy.A, 60);
    EXPECT_EQ(back.GetSubExAttr(kWardleSubEntityProc, &size), nullptr);

    CWardleRec tipped = Clothoid(30, 1);
    ASSERT_EQ(proc_->Resolve(&tipped, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
    bool found = false;
    // Only node records carry a node name, so the type is tested first; one match among the live
    // records is enough.
    for (const auto& r : Live()) {
        CString name;
        if (r.IsNodeType() != 0 && r.GetDtNode(name) != 0 && name == "BaseModule::Group::ClothoidRec") found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(ClothoidProcTest, ExplanationLengthAndChecks) {
    CWardleRec rec = Clothoid();
    ZuCvExpFigure format{};
    CString text;
    ASSERT_EQ(proc_->GetExplanation(&rec, format, format, 0, 0, 0, &text), 1);
    EXPECT_EQ(text.Find("クロソイド中心座標 X "), 0);
    CString swapped;
    ASSERT_EQ(proc_->GetExplanation(&rec, format, format, 0, 1, 0, &swapped), 1);
    EXPECT_NE(text, swapped);
    double length = 0;
    ASSERT_EQ(proc_->GetZuCvLength(&rec, &length), 1);
    // The length is the defining EndLength of 40; summing the chords of the approximating polyline
    // would give slightly less.
    EXPECT_DOUBLE_EQ(length, 40);
    CZuCvRecord plain;
    EXPECT_EQ(proc_->GetZuCvLength(&plain, &length), 0);
    EXPECT_EQ(proc_->ParmRecord(&rec, nullptr, nullptr, 0, 0), 0);

    auto* check = Registered<CWardleStdCheckEntityProc>("CWardleStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    CZuCvStdCheckSet set;
    set.GetStdCheckLineSet()->LineStyle = 1;
    // Line and frame style tests are both switched on and the group is marked as a frame, so only
    // the clothoid's own refusal keeps the frame rule from being applied.
    set.GetStdCheckFrameSet()->FrameLineStyle = 1;
    CZuCvStdLayerInfo layer;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetFrame(1);  // still no frame line
    group.SetStdCheckSet(&set);
    group.SetStdLayerInfo(&layer);
    group.SetAddError(0);
    check->CheckLineStyle(&group);
    EXPECT_EQ(group.GetRecKind(), 9);
    EXPECT_EQ(group.GetErrorKind(), 0);
}

}  // namespace
