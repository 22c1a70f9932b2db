#include "cad/converters/entities/ent_polyline_proc.h"

#include <vector>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

class PolylineEllipseTest : public EntFigTest {
protected:
    CZuCvPolylineRec Polyline(std::vector<DPoint> points, int closed = 0, int tips = 0, int tipe = 0) {
        CZuCvPolylineRec rec;
        rec.InitZuCvRecord();
        rec.SetDtPolyLine(CDtPolyLine(points.data(), static_cast<int>(points.size()), closed));
        rec.SetTips(tips);
        rec.SetTipe(tipe);
        return Stored(rec);
    }

    CZuCvEllipseRec Ellipse(DtEllipse e, int tipe = 0) {
        CZuCvEllipseRec rec;
        rec.InitZuCvRecord();
        rec.SetDtEllipse(&e);
        rec.SetTipe(tipe);
        return Stored(rec);
    }

    CZuCvPolylineEntityProc* poly_ = Registered<CZuCvPolylineEntityProc>("CZuCvPolylineEntityProc");
    CZuCvEllipseEntityProc* ellipse_ = Registered<CZuCvEllipseEntityProc>("CZuCvEllipseEntityProc");
};

TEST_F(PolylineEllipseTest, CodesNamesAndCompanions) {
    ASSERT_NE(poly_, nullptr);
    ASSERT_NE(ellipse_, nullptr);
    EXPECT_EQ(poly_->GetZuCvDType(), 4);
    EXPECT_EQ(poly_->GetEType(), 32);
    EXPECT_EQ(ellipse_->GetZuCvDType(), 6);
    EXPECT_EQ(ellipse_->GetEType(), 16);
    EXPECT_STREQ(poly_->GetName(nullptr), "連続線(折線)");
    EXPECT_STREQ(ellipse_->GetName(nullptr), "楕円・楕円弧");
    EXPECT_EQ(poly_->GetZuCvStdCheckEntityProc(nullptr),
              Registered<CZuCvPolyLineStdCheckEntityProc>("CZuCvPolyLineStdCheckEntityProc"));
    EXPECT_EQ(poly_->GetZuCvSubEntityProc(nullptr),
              Registered<CZuCvPolylineSubEntityProc>("CZuCvPolylineSubEntityProc"));
    EXPECT_EQ(ellipse_->GetZuCvPropertyEntityProc(nullptr),
              Registered<CZuCvEllipsePropertyEntityProc>("CZuCvEllipsePropertyEntityProc"));
    EXPECT_NE(Registered<CCarrowbySubEntityProc>("CZuCvCharBackSubEntityProc"), nullptr);
}

TEST_F(PolylineEllipseTest, BalancePointIsTheMeanOfSegmentMiddles) {
    const struct {
        std::vector<DPoint> points;
        int closed;
        DPoint expected;
    } cases[] = {
        // middles (1, 0) and (6, 1); the mean of the vertices would be (4, 0.67)
        {{{0, 0}, {2, 0}, {10, 2}}, 0, {3.5, 0.5}},
        // the closing segment counts: middles (1,0), (2,1), (1,2), (0,1)
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, {1, 1}},
        // two points closed: one segment only
        {{{0, 0}, {4, 2}}, 1, {2, 1}},
        {{{7, 9}}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        CZuCvPolylineRec rec = Polyline(c.points, c.closed);
        DPoint balance{-1, -1};
        ASSERT_EQ(poly_->GetBalancePoint(&rec, &balance), 1) << c.points.size();
        EXPECT_DOUBLE_EQ(balance.x, c.expected.x) << c.points.size();
        EXPECT_DOUBLE_EQ(balance.y, c.expected.y) << c.points.size();
    }
}

TEST_F(PolylineEllipseTest, CollapsingMoveKeepsThePointsAndResolveRefusesDegenerates) {
    CZuCvPolylineRec rec = Polyline({{0, 0}, {10, 0}});
    const DPoint move{-10, 0};
    const DRect window{{9, -1}, {11, 1}};
    poly_->ParmRecord(&rec, &move, &window, 2, 0);
    CDtPolyLine after;
    ASSERT_EQ(rec.GetDtPolyLine(&after), 1);
    ASSERT_EQ(after.GetCount(), 2);
    EXPECT_DOUBLE_EQ(static_cast<const DPoint*>(after)[1].x, 10);

    const int before = static_cast<int>(Live().size());
    CZuCvPolylineRec single = Polyline({{1, 1}});
    CZuCvPolylineRec tiny = Polyline({{1, 1}, {1 + 1e-8, 1}});
    EXPECT_EQ(poly_->Resolve(&single, nullptr, fig_.GetDtbCtrl(), dtb_), 0);
    EXPECT_EQ(poly_->Resolve(&tiny, nullptr, fig_.GetDtbCtrl(), dtb_), 0);
    EXPECT_EQ(static_cast<int>(Live().size()), before + 2);
}

TEST_F(PolylineEllipseTest, ToLineSplitsTheTipsAndDeletesThePolyline) {
    CZuCvPolylineRec rec = Polyline({{0, 0}, {5, 0}, {5, 5}}, 0, 1, 3);
    const std::uint32_t no = rec.GetElemNo();
    ASSERT_EQ(poly_->ToLine(&rec, nullptr), 1);
    std::vector<CZuCvRecord> lines;
    for (const auto& r : Live()) {
        EXPECT_NE(r.GetElemNo(), no);
        if (r.GetEtype() == kEtypeLine && r.GetElemNo() > no) lines.push_back(r);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GetTips(), 1);
    EXPECT_EQ(lines[0].GetTipe(), 0);
    EXPECT_EQ(lines[1].GetTips(), 0);
    EXPECT_EQ(lines[1].GetTipe(), 3);
    DtLine second{};
    lines[1].GetDtLine(&second);
    EXPECT_DOUBLE_EQ(second.End.y, 5);

    CZuCvPolylineRec loose;
    loose.InitZuCvRecord();
    const DPoint pts[] = {{0, 0}, {1, 1}};
    loose.SetDtPolyLine(CDtPolyLine(pts, 2, 0));
    EXPECT_EQ(poly_->ToLine(&loose, nullptr), 0);  // no figure
}

TEST_F(PolylineEllipseTest, VertexEdits) {
    auto* sub = Registered<CZuCvPolylineSubEntityProc>("CZuCvPolylineSubEntityProc");
    ASSERT_NE(sub, nullptr);
    CZuCvPolylineRec two = Polyline({{0, 0}, {10, 0}});
    CZuCvPolylineRec three = Polyline({{0, 0}, {5, 0}, {5, 5}});
    int index = -1;
    const DPoint middle{5, 0}, start{0, 0};
    EXPECT_EQ(sub->CanDeletePass(&two, &start, &index, nullptr, nullptr), 0);
    ASSERT_EQ(sub->CanDeletePass(&three, &middle, &index, nullptr, nullptr), 1);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(sub->DeletePass(&three, 1, 0, 0), 1);
    EXPECT_EQ(three.GetPolyLineCount(), 2);

    CZuCvPolylineRec closedPair = Polyline({{0, 0}, {10, 0}}, 1);
    for (const DPoint at : {DPoint{2, 0.1}, DPoint{8, -0.1}}) {
        index = -1;
        ASSERT_EQ(sub->CanAddPass(&closedPair, &at, &index, nullptr, nullptr), 1);
        EXPECT_EQ(index, 1);
    }
    CZuCvPolylineRec open = Polyline({{0, 0}, {5, 0}, {5, 5}});
    const DPoint onSecond{5.1, 3};
    ASSERT_EQ(sub->CanAddPass(&open, &onSecond, &index, nullptr, nullptr), 1);
    EXPECT_EQ(index, 2);
    ASSERT_EQ(sub->AddPass(&open, &onSecond, index, 0, 0), 1);
    EXPECT_EQ(open.GetPolyLineCount(), 4);

    const DPoint corner{5, 0}, elsewhere{6, 1}, same{5, 0};
    EXPECT_EQ(sub->CanMovePass(&open, &corner, &same), 0);
    EXPECT_EQ(sub->CanMovePass(&open, &corner, &elsewhere), 1);
    const DPoint none{3, 3};
    EXPECT_EQ(sub->CanMovePass(&open, &none, &elsewhere), 0);
}

TEST_F(PolylineEllipseTest, FilledFramePolylineIsCheckedAsAnOrdinaryElement) {
    auto* check = Registered<CZuCvPolyLineStdCheckEntityProc>("CZuCvPolyLineStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    CZuCvPolylineRec rec = Polyline({{0, 0}, {5, 0}, {5, 5}}, 1);
    CZuCvStdCheckSet set;
    set.GetStdCheckLineSet()->LineStyle = 1;
    set.GetStdCheckFrameSet()->FrameLineStyle = 1;
    CZuCvStdLayerInfo layer;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetFrame(1);
    group.SetStdCheckSet(&set);
    group.SetStdLayerInfo(&layer);
    group.SetAddError(0);

    check->CheckLineStyle(&group);
    EXPECT_EQ(group.GetRecKind(), 10);
    EXPECT_EQ(group.GetErrorKind(), 23);
    CZuCvPolylineRec filled = Polyline({{0, 0}, {5, 0}, {5, 5}}, 1);
    ASSERT_EQ(poly_->SetZuCvFillElem(&filled, 1), 1);
    ASSERT_EQ(filled.IsFillElem(), 1);
    group.SetDtbRecord(&filled);
    check->CheckLineStyle(&group);
    EXPECT_EQ(group.GetRecKind(), 2);
    EXPECT_EQ(group.GetErrorKind(), 0);
}

TEST_F(PolylineEllipseTest, EllipseResolveNormalisesTheInclination) {
    const struct {
        double angle, written;
    } cases[] = {{-90, 270}, {720, 0}, {45, 45}};
    for (const auto& c : cases) {
        CZuCvEllipseRec rec = Ellipse({{0, 0}, 10, 5, c.angle, 0, 180, 0});
        const std::uint32_t no = rec.GetElemNo();
        ASSERT_EQ(ellipse_->Resolve(&rec, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
        CZuCvRecord back;
        ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, no, &back), 0);
        DtEllipse e{};
        ASSERT_EQ(back.GetDtEllipse(&e), 1);
        EXPECT_NEAR(e.Angle, c.written, 1e-9) << c.angle;
        EXPECT_EQ(back.GetEntityProcName(), nullptr);
    }
}

TEST_F(PolylineEllipseTest, EllipseExplanationGroupAndPassMoves) {
    CZuCvEllipseRec rec = Ellipse({{0, 0}, 10, 5, 0, 0, 90, 0});
    ZuCvExpFigure format{};
    CString text;
    ASSERT_EQ(ellipse_->GetExplanation(&rec, format, format, 0, 0, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "Ｘ方向半径 10mm, Ｙ方向半径 5mm");
    ASSERT_EQ(ellipse_->GetExplanation(&rec, format, format, 0, 1, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "Ｘ方向半径 5mm, Ｙ方向半径 10mm");

    auto* prop = Registered<CZuCvEllipsePropertyEntityProc>("CZuCvEllipsePropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
    const int at = block.FindItemKind(50400);
    ASSERT_GE(at, 0);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(block.GetAt(at + i)->m_nKind, 50400 + i);
    EXPECT_EQ(block.GetAt(at + 7)->m_nType, -24);
    block.GetAt(at + 5)->SetValue(3.0);
    block.GetAt(at + 6)->SetValue(30.0);
    block.GetAt(at + 9)->SetValue(1);
    ASSERT_EQ(prop->ModifyRecord(&rec, &block), 1);
    CZuCvRecord stored;
    fig_.GetDtbCtrl()->Read(dtb_, rec.GetElemNo(), &stored);
    DtEllipse e{};
    stored.GetDtEllipse(&e);
    EXPECT_DOUBLE_EQ(e.Rs, 3);
    EXPECT_DOUBLE_EQ(e.Angle, 30);
    EXPECT_EQ(e.Condition & kDtClockwise, kDtClockwise);

    auto* sub = Registered<CZuCvEllipseSubEntityProc>("CZuCvEllipseSubEntityProc");
    ASSERT_NE(sub, nullptr);
    CZuCvEllipseRec arc = Ellipse({{0, 0}, 10, 5, 0, 0, 90, 0});
    const DPoint start{10, 0}, end{0, 5}, elsewhere{3, 3};
    EXPECT_EQ(sub->CanMovePass(&arc, &start, &end), 0);
    EXPECT_EQ(sub->CanMovePass(&arc, &start, &elsewhere), 1);
    CZuCvEllipseRec full = Ellipse({{0, 0}, 10, 5, 0, 0, 360, kDtFull});
    EXPECT_EQ(sub->CanMovePass(&full, &start, &elsewhere), 0);
}

}  // namespace

namespace {

TEST_F(PolylineEllipseTest, FilledEllipseFailsOnItsFillColourFirst) {
    auto* check = Registered<CZuCvEllipseStdCheckEntityProc>("CZuCvEllipseStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    CZuCvEllipseRec rec = Ellipse({{0, 0}, 10, 5, 0, 0, 360, static_cast<std::uint16_t>(kDtFull | kDtArea)});
    ASSERT_EQ(rec.IsFillElem(), 1);
    rec.SetColorNo(3);
    rec.SetFillColorNo(9);
    CZuCvStdCheckSet set;
    set.GetStdCheckLineSet()->LineColor = 1;
    CZuCvStdLayerInfo layer;
    layer.GetStdLayerColorList()->SetUseColor(1);
    layer.GetStdLayerColorList()->SetAnyColor(0);
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetStdCheckSet(&set);
    group.SetStdLayerInfo(&layer);
    group.SetAddError(0);
    EXPECT_EQ(check->CheckLineColor(&group), 0);
    EXPECT_EQ(group.GetRecKind(), 3);
    EXPECT_EQ(group.GetErrorKind(), 2);
    EXPECT_EQ(group.GetCheckLineColor(), 9);  // the line colour was not reached
    EXPECT_EQ(check->CheckPatternLineColor(nullptr), 1);
}

}  // namespace
