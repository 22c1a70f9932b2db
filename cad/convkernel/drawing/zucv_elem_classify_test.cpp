#include "cad/convkernel/drawing/zucv_elem_classify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

class AreaClassify : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        no = ctrl->FindName("STANDARD DTB");
        ASSERT_GE(no, 0);
        ASSERT_GE(work.Open(&fig), 0);
    }
    // A hatching of one square loop of the given side, of kind type and colour number,
    // stored in the figure and referenced from the work database; its loop outline takes
    // loopColorNo when that is given.
    void Hatching(int type, int colorNo, double side, int loopColorNo = -1) {
        CQoHatching h;
        _HatchParam param{};
        param.Type = static_cast<std::uint32_t>(type);
        param.Fill.Attr.ColorNo = static_cast<std::uint16_t>(colorNo);
        param.Pattern.Attr.ColorNo = static_cast<std::uint16_t>(colorNo);
        h.SetParam(&param);
        const DPoint pts[] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
        const DtPolyLine pl{4, const_cast<DPoint*>(pts), kDtPolyClosed};
        h.AddLoop(&pl);
        h.AddLoop(nullptr, 0, -1, -1);
        if (loopColorNo >= 0) {
            _HatchAttr attr{};
            attr.ColorNo = static_cast<std::uint16_t>(loopColorNo);
            ASSERT_NE(h.SetLoopAttr(0, &attr, 0), 0);
        }
        int size = 0;
        _HatchInfo* block = h.CreateInfo(&size);
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeNode);
        rec.SetDtNode(type == CQoHatching::Fill          ? "BaseModule::Hatching::Fill"
                      : type == CQoHatching::AreaControl ? "BaseModule::Hatching::Area_control"
                                                         : "BaseModule::Hatching::Line");
        rec.SetEntityProc(CQoHatching::GetEntityClassName(), block, static_cast<std::uint32_t>(size));
        delete[] reinterpret_cast<std::uint8_t*>(block);
        rec.SetLayNo(1);
        const long elem = ctrl->Write(no, rec);
        ASSERT_GT(elem, 0);
        ASSERT_GT(work.Write(no, static_cast<int>(elem), 0), 0);
    }
    unsigned long Rgb(int colorNo) {
        return static_cast<unsigned long>(static_cast<std::uint32_t>(CZuCvCadUtils::GetNoToColor(&fig, colorNo, 0)));
    }

    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
    CQoWorkDtb work;
};

TEST_F(AreaClassify, SumsTheHatchedAreaOfOneColourOnce) {
    Hatching(CQoHatching::Fill, 3, 10);
    Hatching(CQoHatching::Fill, 3, 2);
    Hatching(CQoHatching::Fill, 5, 7);
    Hatching(CQoHatching::Line, 3, 1);
    CZuCvAreaClassify classify;
    classify.AddCondition(Rgb(3));
    classify.AddCondition(Rgb(3));
    classify.AddCondition(0xffffff);
    classify.SetData(&fig, &work);
    ASSERT_EQ(classify.DoElemClassify(), 1);
    double area = -1;
    ASSERT_EQ(classify.GetArea(Rgb(3), area), 1);
    EXPECT_DOUBLE_EQ(area, 104);
    // A line hatching has no colour of its own: it falls into the white class.
    ASSERT_EQ(classify.GetArea(0xffffff, area), 1);
    EXPECT_DOUBLE_EQ(area, 1);
    // A second run gives the same sums, not twice them.
    ASSERT_EQ(classify.DoElemClassify(), 1);
    ASSERT_EQ(classify.GetArea(Rgb(3), area), 1);
    EXPECT_DOUBLE_EQ(area, 104);
    // No class for the colour: 1, and the output is left alone.
    area = -7;
    EXPECT_EQ(classify.GetArea(Rgb(5), area), 1);
    EXPECT_DOUBLE_EQ(area, -7);
    ASSERT_NE(classify.FindItem(Rgb(3)), nullptr);
    EXPECT_EQ(classify.FindItem(Rgb(5)), nullptr);
}

TEST_F(AreaClassify, AnAreaControlRegionCountsByTheColourOfItsFirstArea) {
    Hatching(CQoHatching::AreaControl, 3, 4, 5);
    CZuCvAreaClassify classify;
    classify.AddCondition(Rgb(3));
    classify.AddCondition(Rgb(5));
    classify.SetData(&fig, &work);
    ASSERT_EQ(classify.DoElemClassify(), 1);
    double area = -1;
    ASSERT_EQ(classify.GetArea(Rgb(5), area), 1);
    EXPECT_DOUBLE_EQ(area, 16);
    ASSERT_EQ(classify.GetArea(Rgb(3), area), 1);
    EXPECT_DOUBLE_EQ(area, 0);
}

// A class that remembers what it is given.
class RememberingItem : public CZuCvColorClassifyItem {
public:
    void Remember(int dtbNo, int elemNo) { m_records.AddData(dtbNo, elemNo); }
};

TEST(ElemClassifyItem, EveryRememberedRecordThatReadsIsVisited) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    // A plain line reads with the answer 0, a record with an extended attribute with more.
    const LinAttr attr{1, 2, 1, 0, 0, 0};
    const long plain = ctrl->Write(no, 0, DtLine{{0, 0}, {1, 0}}, attr);
    CQoDtbRecord tagged;
    const DtLine line{{0, 0}, {2, 0}};
    tagged.SetDtLine(&line);
    tagged.SetSubExAttr("TestTag", "x", 2);
    const long withAttr = ctrl->Write(no, tagged);
    RememberingItem item;
    CQoFig* current = &fig;
    item.SetFigLink(&current);
    item.Remember(no, static_cast<int>(plain));
    item.Remember(no, static_cast<int>(withAttr));
    item.Remember(no, 999);  // no such record
    std::vector<std::uint32_t> seen;
    EXPECT_EQ(item.SchElemInfo(
                  [](CQoDtbRecord* rec, long user) {
                      reinterpret_cast<std::vector<std::uint32_t>*>(user)->push_back(rec->GetElemNo());
                      return 0;
                  },
                  reinterpret_cast<long>(&seen)),
              0);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(plain), static_cast<std::uint32_t>(withAttr)}));
}

}  // namespace
