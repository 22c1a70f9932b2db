// The shrink-wrap steps on working sets of lines linked to a drawing's records.
#include "cad/convkernel/road/zucv_shrink_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

// A drawing with a working set whose elements are links to lines of its standard
// database.
class LineSet {
public:
    // The working set opens on the drawing, so the drawing has to be initialised first and its
    // standard database found for later writes. An EXPECT is used because a constructor cannot
    // contain an ASSERT.
    LineSet() {
        m_fig.InitZuCvFig();
        m_dtb = m_fig.GetDtbCtrl()->FindName("STANDARD DTB");
        EXPECT_GE(m_work.Open(&m_fig, 5, 0x10002, 0x101), 0);
    }
    ~LineSet() { m_work.Close(); }
    // Each line is written twice: first as a real element of the drawing's database, then as a
    // link to that element in the working set, which is what the shrink-wrap works on.
    void Line(double x1, double y1, double x2, double y2) {
        const LinAttr attr{1, 1, 1, 0, 0, 0};
        const long elem = m_fig.GetDtbCtrl()->Write(m_dtb, 0, DtLine{{x1, y1}, {x2, y2}}, attr);
        m_work.Write(m_dtb, static_cast<int>(elem), 0);
    }
    void Arc() {
        const LinAttr attr{1, 1, 1, 0, 0, 0};
        const long elem = m_fig.GetDtbCtrl()->Write(m_dtb, 0, DtArc{{0, 0}, 5, 0, 90, 0}, attr);
        m_work.Write(m_dtb, static_cast<int>(elem), 0);
    }
    // The live lines, each from its smaller end, sorted.
    std::vector<std::vector<double>> Lines() {
        std::vector<std::vector<double>> out;
        CQoDtbRecord record;
        // Element numbers start at 1, and a number that cannot be read or is marked deleted is
        // skipped, so a line removed by a step no longer shows in the result.
        for (long n = 1; n <= m_work.GetCount(); ++n) {
            if (m_work.Read(static_cast<int>(n), &record, nullptr, nullptr, nullptr, nullptr) < 0 || record.IsDelete())
                continue;
            DtLine l{};
            // Elements other than lines are left out, so an arc in the set does not appear in the
            // expected lists.
            if (!record.GetDtLine(&l)) continue;
            std::vector<double> v{l.Start.x, l.Start.y, l.End.x, l.End.y};
            // Makes the direction irrelevant by comparing the ends by x, then y: a line from (10,
            // 0) to (0, 0) is listed as 0, 0, 10, 0.
            if (std::make_pair(v[2], v[3]) < std::make_pair(v[0], v[1])) v = {v[2], v[3], v[0], v[1]};
            // Rounding to six decimals lets computed crossings be compared exactly, and adding 0.0
            // turns a negative zero into a plain one.
            for (double& d : v) d = std::round(d * 1e6) / 1e6 + 0.0;
            out.push_back(v);
        }
        // Sorted after rounding, so the expected lists do not depend on element numbers.
        std::sort(out.begin(), out.end());
        return out;
    }
    CQoWorkDtb& Work() { return m_work; }

private:
    CZuCvFig m_fig;
    int m_dtb = -1;
    CQoWorkDtb m_work;
};

// The four corners run counter-clockwise without repeating the first, since the shrink-wrap's
// constructor closes the boundary it is given.
CDtPolyLine Square(double half) {
    CDtPolyLine boundary;
    for (const DPoint p : {DPoint{-half, -half}, DPoint{half, -half}, DPoint{half, half}, DPoint{-half, half}})
        boundary.AddPoint(&p);
    return boundary;
}

using Lines = std::vector<std::vector<double>>;

// A grid of two horizontal and two vertical lines inside the boundary becomes the square
// they enclose; a line that crosses the boundary loses its piece between the crossings.
TEST(ZuCvShrinkWrap, LineGridGivesTheOutline) {
    LineSet set;
    set.Line(-50, 0, 50, 0);
    set.Line(-50, 10, 50, 10);
    set.Line(0, -50, 0, 50);
    set.Line(10, -50, 10, 50);
    // Both ends lie outside the boundary at 100, so they stay. The crossings at x = 0 and x = 10
    // cut the line there, leaving -150 to 0 and 10 to 150.
    set.Line(-150, 5, 150, 5);
    CDtPolyLine boundary = Square(100);
    CZuCvShrinkWrap shrink(&set.Work(), boundary, nullptr, nullptr);
    ASSERT_EQ(shrink.DoShrinkWrap(), 1);
    // The lines of the grid end at 50, inside the boundary, so they shrink to their outermost
    // crossings: y = 0 keeps only x from 0 to 10. The two vertical sides stay whole although the
    // long line met them at y = 5.
    EXPECT_EQ(set.Lines(), (Lines{{-150, 5, 0, 5}, {0, 0, 0, 10}, {0, 0, 10, 0}, {0, 10, 10, 10}, {10, 0, 10, 10},
                                  {10, 5, 150, 5}}));
}

TEST(ZuCvShrinkWrap, LinesOnOneAnotherAreJoinedAndArcsRefused) {
    LineSet set;
    set.Line(0, 0, 10, 0);
    // Overlaps the first line from x = 5 to 10, so the two become one line from 0 to 20.
    set.Line(5, 0, 20, 0);
    set.Line(10, 0, 10, 5);  // touches the first only at an end
    CDtPolyLine boundary = Square(100);
    CZuCvShrinkWrap shrink(&set.Work(), boundary, nullptr, nullptr);
    ASSERT_EQ(shrink.ElemCheck(), 1);
    // Called on its own, so the result shows the joining before any later step shortens or deletes
    // lines.
    ASSERT_EQ(shrink.BindLine(), 1);
    EXPECT_EQ(set.Lines(), (Lines{{0, 0, 20, 0}, {10, 0, 10, 5}}));

    LineSet withArc;
    withArc.Line(0, 0, 10, 0);
    withArc.Arc();
    CZuCvShrinkWrap refused(&withArc.Work(), boundary, nullptr, nullptr);
    // The element check comes before the steps that change lines, so the arc ends the run with 0
    // and the line is left as it was.
    EXPECT_EQ(refused.DoShrinkWrap(), 0);
    EXPECT_EQ(withArc.Lines(), (Lines{{0, 0, 10, 0}}));
}

TEST(ZuCvShrinkWrap, CancelEndsThePairLoop) {
    struct Cancel : CQoSyncUI {
        int IsCancel() override { return 1; }
    } cancel;
    LineSet set;
    set.Line(0, 0, 10, 0);
    set.Line(5, 0, 20, 0);
    CDtPolyLine boundary = Square(100);
    CZuCvShrinkWrap shrink(&set.Work(), boundary, nullptr, &cancel);
    EXPECT_EQ(shrink.IsAbort(), 1);
    EXPECT_EQ(shrink.DoShrinkWrap(), 0);
    // These are the same overlapping lines that BindLine joins elsewhere, so finding both
    // unchanged shows that the cancel took effect before the joining.
    EXPECT_EQ(set.Lines(), (Lines{{0, 0, 10, 0}, {5, 0, 20, 0}}));
}

// Each step opens its progress with its own title from the kernel's strings, in the
// order of the run.
TEST(ZuCvShrinkWrap, EachStepShowsItsTitle) {
    struct Titles : CQoSyncUI {
        int IsCancel() override { return 0; }
        int ShowProgress(const char* title, int range) override {
            shown.push_back(title != nullptr ? title : "");
            EXPECT_EQ(range, 100);
            return 1;
        }
        std::vector<std::string> shown;
    } titles;
    LineSet set;
    set.Line(-50, 0, 50, 0);
    set.Line(0, -50, 0, 50);
    CDtPolyLine boundary = Square(100);
    CZuCvShrinkWrap shrink(&set.Work(), boundary, nullptr, &titles);
    ASSERT_EQ(shrink.DoShrinkWrap(), 1);
    // Five titles for five working steps; the element check shows none. Comparing the whole list
    // also catches a title that is repeated or out of order.
    EXPECT_EQ(titles.shown, (std::vector<std::string>{"結合処理中…", "交点算出中…", "伸縮処理中…", "外形生成処理中…",
                                                       "交点間要素の処理中…"}));
}

TEST(ZuCvShrinkWrapPtArray, PairsStatusesAndSelection) {
    CZuCvShrinkWrapPtArray points;
    EXPECT_EQ(points.AddPoint(3, 7, DPoint{1, 1}), 0);
    // The same pair in reverse order with the same point counts as a duplicate.
    EXPECT_EQ(points.AddPoint(7, 3, DPoint{1, 1}), -1);
    EXPECT_EQ(points.AddPoint(3, 8, DPoint{2, 2}), 1);
    points.SetTipStatus(3, DPoint{1, 1});
    EXPECT_EQ(points.GetAt(0)->wStatus, 2);
    points.SetTipStatus(7, DPoint{1, 1});
    EXPECT_EQ(points.GetAt(0)->wStatus, 4);
    // One more call on a corner adds bit 2 to bit 4, giving 6.
    points.SetTipStatus(7, DPoint{1, 1});
    EXPECT_EQ(points.GetAt(0)->wStatus, 6);
    CDPointArray out;
    // Element 3 is in both entries, but the first now has status 6, which shares no bit with mask
    // 1, so only the point (2, 2) is selected.
    EXPECT_EQ(points.GetPoints(3, out, 1), 1);
    EXPECT_EQ(out.GetCount(), 1);
    // The result only says whether points were found; the number is in the array, which holds 2
    // and not 3 because the earlier selection is not kept.
    EXPECT_EQ(points.GetPoints(-1, out, 15), 1);
    EXPECT_EQ(out.GetCount(), 2);
    EXPECT_EQ(points.GetPoints(9, out, 15), 0);
    // A copy holds the points as newly added ones: their statuses start again.
    CZuCvShrinkWrapPtArray copy(points);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetAt(0)->wStatus, 1);
    EXPECT_EQ(copy.GetAt(0)->nElemNo2, 7);
    EXPECT_EQ(copy.GetAt(1)->pt.x, 2);
    // Both entries involve element 3, so both go, while the copy keeps its own points.
    points.Remove(3);
    EXPECT_EQ(points.GetCount(), 0);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetAt(5), nullptr);
    copy.Remove(8, 3, DPoint{2, 2});
    EXPECT_EQ(copy.GetCount(), 1);
}

}  // namespace
