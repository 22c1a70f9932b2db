// The frame record: its set-up, the frame rectangle in drawing, resolving and the polyline
// written beside it (one rule, the binding width included), a frame that is not drawn, and
// finding the frame among deleted records.
#include "cad/convkernel/entity/zucv_frame_rec.h"

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// An A1 drawing (841 x 594, unit 1) with margins 20/10/10/10 and a binding of 5.
struct FrameFig {
    // The draw flag is the one thing that varies. The expected sides follow from the rest: left
    // 20, or 25 with the binding, right 841 - 10 = 831, bottom 10 and top 594 - 10 = 584.
    explicit FrameFig(std::int32_t draw) {
        const DRect area{{0, 0}, {841, 594}};
        fig.GetFigInt()->SetArea(&area, 0);
        fig.GetFigInt()->SetUnit(1.0, 0, nullptr);
        ZuCvFrameLineData frame{};
        frame.Version = kZuCvFrameVersion;
        frame.Left = 20;
        frame.Right = frame.Top = frame.Bottom = 10;
        frame.Binding = 1;
        frame.BindingWidth = 5;
        frame.Draw = draw;
        // The margins go into the block, not into the record; MakeFrameData then puts the frame
        // record into the drawing, where Frame() finds it.
        fig.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->SetFrameInfo(&frame);
        fig.MakeFrameData();
    }
    // Hands out a copy, so a test can change its record without touching the stored one. The check
    // is an EXPECT because a fatal one cannot be used in a function that returns a value.
    CZuCvFrameRec Frame() {
        CZuCvFrameRec rec;
        EXPECT_EQ(fig.GetFrameRecordEx(&rec, 0), 1);
        return rec;
    }
    CZuCvFig fig;
};

// Compares the bounding box of the points, so neither the starting corner nor a repeated closing
// point matters. A failed ASSERT leaves this helper, not the test that called it.
void ExpectRect(const CQoDtbRecord& rec, double x0, double y0, double x1, double y1) {
    const DtPolyLine* poly = rec.GetDtPolyLine();
    ASSERT_NE(poly, nullptr);
    ASSERT_GE(poly->Count, 4);
    // The starting values lie far outside the coordinates used here, so the first point replaces
    // them all.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (int i = 0; i < poly->Count; ++i) {
        minX = std::min(minX, poly->Points[i].x);
        minY = std::min(minY, poly->Points[i].y);
        maxX = std::max(maxX, poly->Points[i].x);
        maxY = std::max(maxY, poly->Points[i].y);
    }
    EXPECT_DOUBLE_EQ(minX, x0);
    EXPECT_DOUBLE_EQ(minY, y0);
    EXPECT_DOUBLE_EQ(maxX, x1);
    EXPECT_DOUBLE_EQ(maxY, y1);
}

TEST(ZuCvFrameRec, SetUp) {
    CZuCvFrameRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_EQ(rec.IsZuCvFrameRec(), 1);
    EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
    EXPECT_EQ(rec.GetCondition() & 0x7FDF0040u, 0x7FDF0040u);
    // This is the bit that the set-up clears.
    EXPECT_EQ(rec.GetCondition() & 0x00200000u, 0u);
    EXPECT_STREQ(rec.GetEntityProcName(), "CZuCvFrameEntityProc");
    EXPECT_EQ(rec.GetExAttrSize(), 76u);
    EXPECT_NE(rec.FindSubExAttr("CZuCvFrameSubEntityProc"), nullptr);
    // No frame data stored: the copy form answers 0 instead of reading nothing.
    CZuCvFrameRec::ZuCv_FrameData data{};
    EXPECT_EQ(rec.GetZuCvFrameData(&data), 0);
    EXPECT_EQ(rec.GetZuCvFrameData(nullptr), 0);
    data.Version = 10003;
    ASSERT_NE(rec.SetZuCvFrameData(&data), 0);
    // Zeroed first, so the 10003 checked below can only have come out of the record.
    CZuCvFrameRec::ZuCv_FrameData back{};
    EXPECT_EQ(rec.GetZuCvFrameData(&back), 1);
    EXPECT_EQ(back.Version, 10003);
}

TEST(ZuCvFrameRec, DrawingAndResolvingAddTheBindingWidthThePolylineDoesNot) {
    FrameFig f(1);
    CZuCvFrameRec frame = f.Frame();
    EXPECT_EQ(frame.IsDrawFrame(), 1);
    DRect rect;
    ASSERT_TRUE(CZuCvFrameRec::GetFrameRect(&f.fig, &rect));
    EXPECT_DOUBLE_EQ(rect.Min.x, 25);
    EXPECT_DOUBLE_EQ(rect.Max.y, 584);
    // Nothing is drawn without a view, but the rectangle is still stored in the record, where the
    // next line looks for it.
    EXPECT_EQ(frame.DrawElem(nullptr, 0), 1);
    ExpectRect(frame, 25, 10, 831, 584);

    CZuCvFrameRec resolved = f.Frame();
    // The null control and the -1 are harmless, as ResolveFrame takes the database from the
    // record's own figure.
    EXPECT_EQ(resolved.ResolveFrame(nullptr, nullptr, -1), 1);
    EXPECT_EQ(resolved.GetEtype(), kEtypePolyLine);
    EXPECT_EQ(resolved.GetDtPolyLine()->Condition, kDtPolyClosed);
    ExpectRect(resolved, 25, 10, 831, 584);

    CQoDtbCtrl* ctrl = f.fig.GetDtbCtrl();
    const int paper = ctrl->FindName("STANDARD DTB");
    // Numbers run from 1 without gaps, so the polyline written next gets the number before + 1.
    const long before = ctrl->GetRecordCount(paper);
    EXPECT_EQ(CZuCvFrameRec::ConvertFrameToPoly(&f.fig), 1);
    ASSERT_GT(ctrl->GetRecordCount(paper), before);
    CZuCvRecord poly;
    ASSERT_GE(ctrl->Read(paper, static_cast<std::uint32_t>(before + 1), &poly), 0);
    EXPECT_EQ(poly.GetLayNo(), 0xFFFFu);
    ExpectRect(poly, 20, 10, 831, 584);  // the four margins alone, no binding width
    EXPECT_NE(CZuCvFrameRec::GetFrameRecElemNo(&f.fig), 0u);  // the frame stays
}

TEST(ZuCvFrameRec, AFrameThatIsNotDrawn) {
    FrameFig f(0);
    CZuCvFrameRec frame = f.Frame();
    // Moved to layer 3 first, so the 0xFFFF seen afterwards is put there by DrawElem and not left
    // over from the set-up.
    frame.SetLayNo(3);
    EXPECT_EQ(frame.IsDrawFrame(), 0);
    EXPECT_EQ(frame.DrawElem(nullptr, 0), 1);
    EXPECT_EQ(frame.GetLayNo(), 0xFFFFu);
    CZuCvFrameRec resolved = f.Frame();
    const int kind = resolved.GetEtype();
    EXPECT_EQ(resolved.ResolveFrame(nullptr, nullptr, -1), 1);
    // The kind is unchanged: resolving did not turn the record into a polyline.
    EXPECT_EQ(resolved.GetEtype(), kind);
    const long count = f.fig.GetDtbCtrl()->GetRecordCount(f.fig.GetDtbCtrl()->FindName("STANDARD DTB"));
    // Answers 1 although nothing is written, which is why the record count is compared as well.
    EXPECT_EQ(CZuCvFrameRec::ConvertFrameToPoly(&f.fig), 1);
    EXPECT_EQ(f.fig.GetDtbCtrl()->GetRecordCount(f.fig.GetDtbCtrl()->FindName("STANDARD DTB")), count);
    // A plain record is no frame.
    CZuCvFrameRec plain;
    // This record has not been through InitZuCvRecord, so it lacks the frame's data type.
    EXPECT_EQ(plain.DrawElem(nullptr, 0), 0);
}

TEST(ZuCvFrameRec, FoundPastADeletedFrame) {
    CZuCvFig fig;
    // A new figure holds no frame record yet.
    EXPECT_EQ(CZuCvFrameRec::GetFrameRecElemNo(&fig), 0u);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int paper = ctrl->FindName("STANDARD DTB");
    long numbers[2] = {};
    for (long& no : numbers) {
        CZuCvFrameRec rec;
        rec.InitZuCvRecord();
        no = ctrl->Write(paper, &rec);
        ASSERT_GT(no, 0);
    }
    // The lower number goes, so the search meets the deleted record first and has to pass it.
    // Deleting does not renumber: the second frame keeps its number.
    ASSERT_GT(ctrl->Delete(paper, static_cast<std::uint32_t>(numbers[0])), 0);
    EXPECT_EQ(CZuCvFrameRec::GetFrameRecElemNo(&fig), static_cast<std::uint32_t>(numbers[1]));
    EXPECT_EQ(CZuCvFrameRec::GetFrameRecElemNo(nullptr), 0u);
    EXPECT_EQ(CZuCvFrameRec::ConvertFrameToPoly(nullptr), 0);
}

}  // namespace
