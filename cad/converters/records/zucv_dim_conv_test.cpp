// The dimension converters: settings completed once per dimension, parts taking the
// colours of their pens, the kind records made from kernel dimensions, arrowheads getting
// their tip sizes or split, unknown dimensions by their node names.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cad/converters/records/carrowby_module.h"
#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_dim_conv.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_tip_info.h"

namespace {

// The line process as the entity processors give it: tips in the line's data block.
class TestLineProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(TestLineProc)

public:
    int GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override {
        const ZuCv_LineData* data = CZuCvRecord::KindView<CZuCvLineRec>(*rec).GetZuCvLineData();
        // A record without line data yields 0, which makes the arrowhead converter give up with
        // -1.
        if (data == nullptr) return 0;
        *info = data->TipInfo;
        return 1;
    }
    int SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) override {
        // The whole block is read, changed and written back, so the other line data is kept and
        // only the tips are replaced.
        ZuCv_LineData data{};
        if (CZuCvRecord::KindView<CZuCvLineRec>(*rec).GetZuCvLineData(&data) == 0) return 0;
        data.TipInfo = *info;
        return CZuCvRecord::KindView<CZuCvLineRec>(*rec).SetZuCvLineData(&data);
    }
};
CObject* TestLineProc::CreateObject() {
    return new TestLineProc;
}
// The runtime class is implemented with the kZuCvLineEntityProc constant, and the global below is
// built from it at start-up, before the tests need it.
VT_IMPLEMENT_RUNTIME_CLASS(TestLineProc, CZuCvEntityProc, kZuCvLineEntityProc, 0xFFFFu,
                           TestLineProc::CreateObject)
CQoEntityProcRuntime g_testLineProc(VT_RUNTIME_CLASS(TestLineProc));

class DimConv : public records_testing::PenFigure {
protected:
    // Writes a radius dimension of a full circle of radius 10, with its text point outside at (30,
    // 0), and returns the node's number. The tests rely on it having three children, the second
    // being the arrowhead.
    long WriteRadius(int tips) {
        CQoDimRadius dim(&fig);
        DimInfo info = dim_testing::Setting();
        info.LineAttr.Tips = static_cast<std::uint8_t>(tips);
        dim.SetDimInfo(&info);
        DtArc a{};
        a.R = 10;
        a.Ae = 360;
        a.Condition = 2;
        dim.SetTarget(&a);
        EXPECT_EQ(dim.MakeDimension(DPoint{30, 0}, nullptr, nullptr), 1);
        return dim.Write(ctrl, dtb, 1);
    }
    // Returns a fresh copy from the database. Copies read earlier do not follow later updates, so
    // the tests read again after each conversion to see what was stored.
    CZuCvRecord Read(long no) {
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        return rec;
    }
    // An empty name means that no converter takes the record.
    static std::string ConverterOf(const CZuCvRecord& rec) {
        return records_testing::ConverterOf(rec);
    }
};

// The converter that takes the record converts it and the result is stored.
int Convert(CQoDtbCtrl* ctrl, CZuCvRecord& rec, unsigned mode = 0) {
    // The manager changes the record in memory, and it is stored here only after success, which is
    // the part a caller has to play. The mode is passed on: 0 lets differing arrowheads be split,
    // 2 does not.
    const int done = GetZuCvElemConvManager()->DoConvert(rec, mode);
    if (done > 0) ctrl->Update(rec);
    return done;
}

// Gives -1 when no dimension can be created from the node, a value no stored kind can have.
int LineTips(CZuCvRecord& node) {
    std::unique_ptr<CQoDimension> dim(CreateDimTop(&node));
    if (!dim) return -1;
    DimInfo info{};
    dim->GetDimInfo(&info);
    return info.LineAttr.Tips;
}

TEST_F(DimConv, RadiusBecomesItsRecordWithItsSettingsCompletedOnce) {
    struct Case {
        int tips;
        int completed;
    };
    // The two cases lie on either side of the limit at 16: 17 moves by two to 19, while 15 stays
    // as it is.
    for (const Case c : {Case{17, 19}, Case{15, 15}}) {
        const long no = WriteRadius(c.tips);
        ASSERT_GT(no, 0);
        CZuCvRecord node = Read(no);
        EXPECT_EQ(ConverterOf(node), "CZuCvElemConvNodeDimRadius");
        ASSERT_EQ(Convert(ctrl, node), 1);
        CZuCvRecord back = Read(no);
        EXPECT_TRUE(back.IsZuCvRecord());
        EXPECT_EQ(back.GetZuCvDataType(), 104);
        EXPECT_EQ(LineTips(back), c.completed) << c.tips;
        // Converted records are not taken again.
        EXPECT_EQ(ConverterOf(back), "");
    }
}

TEST_F(DimConv, SerialDimensionCompletesItsSettingsOnceForAllItsSubDimensions) {
    CQoDimLSerial dim(&fig);
    DimInfo info = dim_testing::Setting();
    // These are expected as 18 and 22. Completing them again for a sub-dimension would give 20 and
    // 24.
    info.LineAttr.Tips = 16;
    info.LineAttr.Tipe = 20;
    dim.SetDimInfo(&info);
    // Four points make three measured spans, of 10, 15 and 15, and so several sub-dimensions below
    // the one node.
    for (double x : {0.0, 10.0, 25.0, 40.0})
        ASSERT_GE(dim.AddElemAndSort(DimPointTarget(x, 0), 1), 0);
    ASSERT_EQ(dim.MakeDimension(DPoint{0, 10}, 0.0, 90.0, 0, nullptr), 1);
    const long no = dim.Write(ctrl, dtb, 1);
    ASSERT_GT(no, 0);
    CZuCvRecord node = Read(no);
    ASSERT_EQ(ConverterOf(node), "CZuCvElemConvNodeDimLSerial");
    // The preparation is called by its qualified name, so the node is not yet turned into the
    // serial record and the settings can be checked on their own.
    CZuCvElemConvNodeDimLSerial conv;
    ASSERT_EQ(static_cast<CZuCvElemConvNodeDimension&>(conv).CZuCvElemConvNodeDimension::DoConvert(
                  node) > 0,
              true);
    // The preparation writes the settings to the database, so the check starts from a new read.
    CZuCvRecord prepared = Read(no);
    std::unique_ptr<CQoDimension> top(CreateDimTop(&prepared));
    ASSERT_TRUE(top);
    DimInfo done{};
    top->GetDimInfo(&done);
    EXPECT_EQ(done.LineAttr.Tips, 18);
    EXPECT_EQ(done.LineAttr.Tipe, 22);
}

TEST_F(DimConv, SettingsTakeTheFiguresAndBoundedPens) {
    DimInfo figure{};
    figure.Fpunder = 3;
    figure.DigitsZero = 1;
    figure.TextGapL = 0.7;
    figure.ELExtension = 2;
    figure.DLExtension = 4;
    DimInfo info{};
    // Negative values ask for the figure's. The two extensions are left at 0, which already counts
    // as unset for them.
    info.Fpunder = -1;
    info.DigitsZero = -1;
    info.TextGapL = -1;
    info.CharInfo.Attr.Pen = 3;
    info.LineAttr.Pen = 200;  // beyond the system pens: the last of them
    CZuCvElemConvNodeDimension::CompleteDimInfo(&fig, &info, figure);
    EXPECT_EQ(info.CharInfo.Attr.ColorNo, 42);
    EXPECT_EQ(info.LineAttr.ColorNo, 78);
    EXPECT_EQ(info.Fpunder, 3);
    EXPECT_EQ(info.DigitsZero, 1);
    EXPECT_DOUBLE_EQ(info.TextGapL, 0.7);
    EXPECT_DOUBLE_EQ(info.ELExtension, 2);
    EXPECT_DOUBLE_EQ(info.DLExtension, 4);
}

TEST_F(DimConv, PartsTakeTheColourOfPensUpToTheFirstSystemPen) {
    const long no = WriteRadius(1);
    std::vector<CZuCvRecord> parts =
        records_testing::LiveChildren(*ctrl, dtb, static_cast<std::uint32_t>(no));
    // One part for each pen case, so the count has to be exact before the loops index into the
    // list.
    ASSERT_EQ(parts.size(), 3u);
    struct Case {
        int pen;
        int color;
    };
    // Pen 16 is the last one that gives a part a colour. Pen 17 has none to give and the 0 stays,
    // unlike the dimension's own settings, where a pen beyond the range takes the last system pen.
    const Case cases[] = {{3, 42}, {16, 56}, {17, 0}};
    for (int i = 0; i < 3; ++i) {
        // A part is either a line or a text; no line attributes means the character record is
        // used.
        LinAttr* attr = parts[i].RefLineAttr();
        if (attr != nullptr) {
            attr->Pen = static_cast<std::uint8_t>(cases[i].pen);
            // A colour other than 0 would be kept by the converter, and the pen would not be
            // looked at.
            attr->ColorNo = 0;
        } else {
            ChrAttr& chr = parts[i].RefDtbRecChar()->Info.Attr;
            chr.Pen = static_cast<std::uint8_t>(cases[i].pen);
            chr.ColorNo = 0;
        }
        ASSERT_GT(ctrl->Update(parts[i]), 0);
    }
    CZuCvRecord node = Read(no);
    CZuCvElemConvNodeDimRadius conv;
    // Three is the number of children stored; the node's own settings are written as well but not
    // counted.
    ASSERT_EQ(conv.CZuCvElemConvNodeDimension::DoConvert(node), 3);
    // The earlier copies still hold colour 0, so the parts are read again.
    parts = records_testing::LiveChildren(*ctrl, dtb, static_cast<std::uint32_t>(no));
    for (int i = 0; i < 3; ++i) {
        const int color = parts[i].GetLineAttr() != nullptr
                              ? parts[i].GetLineAttr()->ColorNo
                              : parts[i].RefDtbRecChar()->Info.Attr.ColorNo;
        EXPECT_EQ(color, cases[i].color) << cases[i].pen;
    }
}

class TipArrow : public DimConv {
protected:
    // The radius dimension's arrowhead with the line-end kinds and directions given.
    CZuCvRecord Arrow(int tips, int tipe, int ds, int de, double scale = 1.0) {
        const long no = WriteRadius(1);
        std::vector<CZuCvRecord> parts =
            records_testing::LiveChildren(*ctrl, dtb, static_cast<std::uint32_t>(no));
        EXPECT_EQ(parts.size(), 3u);
        CQoDimTipArrow arrow;
        arrow.Init(&fig);
        // The arrowhead is the second child in the order in which the radius dimension writes its
        // parts.
        EXPECT_NE(arrow.SetDtbRecord(parts[1]), 0);
        arrow.SetDirectTip(ds, de);
        arrow.SetScaleTip(scale, scale, 0);
        arrow.SetTips(tips);
        arrow.SetTipe(tipe);
        // The changes sit in the arrow object until they are updated; the record returned is read
        // back from the database afterwards.
        EXPECT_GT(arrow.Update(ctrl), 0);
        return Read(parts[1].GetElemNo());
    }
    // Takes the sizes from the same figure control the converter asks, so the expected values
    // follow the figure's shapes and are not fixed numbers.
    void Size(double* l, double* w, double* s) {
        DSize size{};
        fig.GetTipInfoCtrl()->GetTipSize(&size);
        *l = size.cx;
        *w = size.cy;
        *s = fig.GetTipInfoCtrl()->GetTipSize();
    }
};

TEST_F(TipArrow, EndsGetTheirSizesAndTheAngleItsDirection) {
    double l = 0, w = 0, s = 0;
    Size(&l, &w, &s);
    const double angle = std::atan2(w / 2, l) * 180 / M_PI;
    struct Case {
        int tips, tipe, ds, de;
        unsigned mode;
        double start, end, angle;
    };
    // The slanted edge at scale 2, the scale used for each case. A length of 4 and a width of 3
    // would give hypot(8, 3), about 8.54, while the angle stays that of the unscaled shape.
    const double arrow = std::hypot(l * 2, w * 2 / 2);
    const Case cases[] = {
        {1, 1, 1, 1, 0, arrow, arrow, angle},
        {1, 0, 2, 1, 0, arrow, arrow,
         180 - angle},  // the end draws itself: the start direction counts
        {10, 0, 1, 1, 0, s * 2, arrow, angle},
        {10, 0, 1, 1, 2, arrow, arrow, angle},  // kind 10 is sized only when tips are resolved
    };
    // The last two cases differ in the mode alone: kind 10 gets the single size times 2 in mode 0,
    // and the slanted edge in mode 2.
    for (const Case& c : cases) {
        CZuCvRecord rec = Arrow(c.tips, c.tipe, c.ds, c.de, 2.0);
        ASSERT_EQ(ConverterOf(rec), "CZuCvElemConvNodeDimTipArrow");
        ASSERT_EQ(Convert(ctrl, rec, c.mode), 1) << c.tips;
        // The tip sizes are checked on a stored copy, so the test covers the write through the
        // line process as well.
        CZuCvRecord back = Read(rec.GetElemNo());
        EXPECT_TRUE(back.IsZuCvRecord());
        _ZuCvTipInfo tips{};
        ASSERT_NE(back.GetZuCvTipInfo(&tips), 0);
        EXPECT_NEAR(tips.StartArrow, c.start, 1e-9) << c.tips << " " << c.mode;
        EXPECT_NEAR(tips.StartCircle, c.start, 1e-9);
        EXPECT_NEAR(tips.EndArrow, c.end, 1e-9);
        EXPECT_NEAR(tips.ArrowAngle, c.angle, 1e-9);
    }
}

TEST_F(TipArrow, DifferentArrowheadsAreSplitIntoElements) {
    // Neither kind 1 nor kind 2 draws its own end, and the directions 1 and 2 differ. In mode 0
    // that is the one combination that leads to the split.
    CZuCvRecord rec = Arrow(1, 2, 1, 2);
    const long before = ctrl->GetRecordCount(dtb);
    ASSERT_EQ(Convert(ctrl, rec), 1);
    CZuCvRecord back = Read(rec.GetElemNo());
    EXPECT_TRUE(back.IsZuCvRecord());
    // Both kinds are 0 because the ends are now elements of their own, which also explains the
    // higher record count below.
    EXPECT_EQ(back.GetTips(), 0);
    EXPECT_EQ(back.GetTipe(), 0);
    EXPECT_GT(ctrl->GetRecordCount(dtb), before);
}

TEST_F(DimConv, UnknownDimensionsByTheirNodeNames) {
    struct Case {
        const char* name;
        bool taken;
    };
    // The second name shows that text after the known word is allowed. The last one has the right
    // word under the wrong prefix.
    const Case cases[] = {{"BaseModule::Dimension::Unknown", true},
                          {"BaseModule::Dimension::DXF_DIMENSION_7", true},
                          {"BaseModule::Dimension::Other", false},
                          {"BaseModule::Figure::Unknown", false}};
    for (const Case& c : cases) {
        std::uint32_t node = 0;
        // The child is written between the begin and end of the node, which is what makes it the
        // node's child.
        ASSERT_GT(ctrl->WriteNodeBegin(dtb, 1, c.name, 0, &node, nullptr, nullptr, 0), 0);
        CQoDtbRecord child;
        const DtLine l{{0, 0}, {3, 0}};
        child.SetDtLine(&l);
        LinAttr attr{};
        // Only the pen is set. The colour 42 expected at the end shows that the child went through
        // a converter of its own.
        attr.Pen = 3;
        child.SetLineAttr(&attr);
        ASSERT_GT(ctrl->Write(dtb, &child), 0);
        ctrl->WriteNodeEnd(dtb, -1);
        CZuCvRecord rec = Read(node);
        EXPECT_EQ(ConverterOf(rec) == "CZuCvElemConvNodeDimUnknown", c.taken) << c.name;
        if (!c.taken) continue;
        ASSERT_EQ(Convert(ctrl, rec), 1);
        EXPECT_TRUE(Read(node).IsZuCvRecord());
        // The children are converted and stored along with the node, without a separate call for
        // them.
        const std::vector<CZuCvRecord> parts = records_testing::LiveChildren(*ctrl, dtb, node);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_TRUE(parts[0].IsZuCvRecord());
        EXPECT_EQ(parts[0].GetLineAttr()->ColorNo, 42);
    }
}

TEST_F(DimConv, ArcLengthArcAndLineNodesAreLeftToTheOthers) {
    // A genuine dimension node is offered, so the refusal does not come from an empty or
    // unsuitable record.
    CZuCvRecord rec = Read(WriteRadius(1));
    CZuCvElemConvNodeDimArc arc;
    CZuCvElemConvNodeDimArcLen arcLen;
    CZuCvElemConvNodeDimLine line;
    for (CZuCvElemConverter* conv :
         std::initializer_list<CZuCvElemConverter*>{&arc, &arcLen, &line}) {
        // Both answers are checked: the record is not claimed, and a direct conversion fails.
        EXPECT_EQ(conv->IsConvert(rec), 0);
        EXPECT_EQ(conv->DoConvert(rec), -1);
    }
}

}  // namespace
